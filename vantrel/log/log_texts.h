// The fixed texts of the library's log lines, in one place: the library
// writes them, and zynctl, which reads a Vantrel.log back, parses them; both
// link vantrel_log_format, the log's format.
// Numbers are filled in as decimals (%d signed, %u unsigned):
//   "Entering "                      a native method's first line
//   "zynConnect(),RetVal = %u"       the link opened (or not)
//   "zynDisconnect(),RetVal = %u"    the link closed (or not)
//   "\t\t\t,Addr =%d ,\t NB: %d,\t val: %u"               one field written
//   "%s ,Addr =%d , NB: %d , LSB: %d , MSB: %d"          a wide write's summary
//   "%s ,Addr =%d , NB: %d, LSB: %d, MSB: %d"            a 48-bit write's summary
//   "read,Addr =%d , NB: %d, val: %u"                     one field read
// An error line carries kErrorMarker between its time stamp and its origin.
#pragma once

#include <string_view>

namespace vantrel {

inline constexpr std::string_view kEnteringText = "Entering ";
inline constexpr std::string_view kConnectText = "zynConnect(),RetVal = ";
inline constexpr std::string_view kDisconnectText = "zynDisconnect(),RetVal = ";

inline constexpr std::string_view kWriteBitsAddress = "\t\t\t,Addr =";
inline constexpr std::string_view kWriteBitsCount = " ,\t NB: ";
inline constexpr std::string_view kWriteBitsValue = ",\t val: ";

inline constexpr std::string_view kSummaryAddress = " ,Addr =";
inline constexpr std::string_view kSummaryCount = " , NB: ";
inline constexpr std::string_view kWideLow = " , LSB: ";
inline constexpr std::string_view kWideHigh = " , MSB: ";
inline constexpr std::string_view kTimerLow = ", LSB: ";
inline constexpr std::string_view kTimerHigh = ", MSB: ";

inline constexpr std::string_view kReadAddress = "read,Addr =";
inline constexpr std::string_view kReadCount = " , NB: ";
inline constexpr std::string_view kReadValue = ", val: ";

inline constexpr std::string_view kErrorMarker = ":: ERROR  >>";

}  // namespace vantrel
