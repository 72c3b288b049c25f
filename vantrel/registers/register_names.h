// The names of the ZYN module's registers, one constant per register, in
// the order of the register table. Write reg::TriggerFsmControl where a
// register is meant, never the text itself.
#pragma once

#include <string_view>

namespace vantrel::reg {

inline constexpr std::string_view TPEvalCanEventTypeMR = "TPEvalCanEventTypeMR";
inline constexpr std::string_view TPEvalCanFrameTypeMR = "TPEvalCanFrameTypeMR";
inline constexpr std::string_view TPEvalCanFrameDataMR = "TPEvalCanFrameDataMR";
inline constexpr std::string_view TPEvalCanFrameIdMR = "TPEvalCanFrameIdMR";
inline constexpr std::string_view TPEvalCanFrameDlcMR = "TPEvalCanFrameDlcMR";
inline constexpr std::string_view TPEvalCanFrameErrorInfoMR = "TPEvalCanFrameErrorInfoMR";
inline constexpr std::string_view TPEvalCanFramePassiveErrorStateMR = "TPEvalCanFramePassiveErrorStateMR";
inline constexpr std::string_view TPEvalCanTimer0 = "TPEvalCanTimer0";
inline constexpr std::string_view TPEvalCanTimer1 = "TPEvalCanTimer1";
inline constexpr std::string_view TPEvalCanCounter0 = "TPEvalCanCounter0";
inline constexpr std::string_view TPEvalCanCounter1 = "TPEvalCanCounter1";
inline constexpr std::string_view TPCanActionTriggerOut = "TPCanActionTriggerOut";
inline constexpr std::string_view TPCanActionState = "TPCanActionState";
inline constexpr std::string_view TPCanActionTimer0 = "TPCanActionTimer0";
inline constexpr std::string_view TPCanActionTimer1 = "TPCanActionTimer1";
inline constexpr std::string_view TPCanActionCounter0 = "TPCanActionCounter0";
inline constexpr std::string_view TPCanActionCounter1 = "TPCanActionCounter1";
inline constexpr std::string_view TRMaskCanEventTypeMR = "TRMaskCanEventTypeMR";
inline constexpr std::string_view TRMaskCanFrameDataMR = "TRMaskCanFrameDataMR";
inline constexpr std::string_view UsbConnectionGood = "UsbConnectionGood";
inline constexpr std::string_view XcvrControl = "XcvrControl";
inline constexpr std::string_view BusProtocolControl = "BusProtocolControl";
inline constexpr std::string_view CanProtocolTimingSamplePointLocation = "CanProtocolTimingSamplePointLocation";
inline constexpr std::string_view CanProtocolTimingNumSamplePoints = "CanProtocolTimingNumSamplePoints";
inline constexpr std::string_view CanProtocolTimingSJW = "CanProtocolTimingSJW";
inline constexpr std::string_view CanAckEnable = "CanAckEnable";
inline constexpr std::string_view TSPhrase0 = "TSPhrase0";
inline constexpr std::string_view TSPhrase1 = "TSPhrase1";
inline constexpr std::string_view TSPhrase2 = "TSPhrase2";
inline constexpr std::string_view TSPhrase3 = "TSPhrase3";
inline constexpr std::string_view TSPhrase4 = "TSPhrase4";
inline constexpr std::string_view TSPhrase5 = "TSPhrase5";
inline constexpr std::string_view TSPhrase6 = "TSPhrase6";
inline constexpr std::string_view TSPhrase7 = "TSPhrase7";
inline constexpr std::string_view TriggerOutInitialValue = "TriggerOutInitialValue";
inline constexpr std::string_view TriggerOutPulseBehavior = "TriggerOutPulseBehavior";
inline constexpr std::string_view TriggerOutDuration = "TriggerOutDuration";
inline constexpr std::string_view TriggerOutSynchronization = "TriggerOutSynchronization";
inline constexpr std::string_view TPCanOperator = "TPCanOperator";
inline constexpr std::string_view TriggerFsmControl = "TriggerFsmControl";
inline constexpr std::string_view TREQValueCanFramePassiveErrorStateMR = "TREQValueCanFramePassiveErrorStateMR";
inline constexpr std::string_view TRMaskCanFrameErrorInfoMR = "TRMaskCanFrameErrorInfoMR";
inline constexpr std::string_view TRMaskCanFrameTypeMR = "TRMaskCanFrameTypeMR";
inline constexpr std::string_view TRGEValueCanTimer0 = "TRGEValueCanTimer0";
inline constexpr std::string_view TRLEValueCanTimer0 = "TRLEValueCanTimer0";
inline constexpr std::string_view TRGEValueCanTimer1 = "TRGEValueCanTimer1";
inline constexpr std::string_view TRLEValueCanTimer1 = "TRLEValueCanTimer1";
inline constexpr std::string_view TRGEValueCanCounter0 = "TRGEValueCanCounter0";
inline constexpr std::string_view TRLEValueCanCounter0 = "TRLEValueCanCounter0";
inline constexpr std::string_view TRGEValueCanCounter1 = "TRGEValueCanCounter1";
inline constexpr std::string_view TRLEValueCanCounter1 = "TRLEValueCanCounter1";
inline constexpr std::string_view CanProtocolTimingSyncSeg = "CanProtocolTimingSyncSeg";
inline constexpr std::string_view TRGEValueCanFrameIdMR = "TRGEValueCanFrameIdMR";
inline constexpr std::string_view TRLEValueCanFrameIdMR = "TRLEValueCanFrameIdMR";
inline constexpr std::string_view TRLEValueCanFrameDataMR = "TRLEValueCanFrameDataMR";
inline constexpr std::string_view TRGEValueCanFrameDataMR = "TRGEValueCanFrameDataMR";
inline constexpr std::string_view TRMaskCanFrameDlcMR = "TRMaskCanFrameDlcMR";
inline constexpr std::string_view TPCanActionStopFsm = "TPCanActionStopFsm";
inline constexpr std::string_view VbatEnable = "VbatEnable";
inline constexpr std::string_view VbatSenseSource = "VbatSenseSource";
inline constexpr std::string_view TInfoCounter0 = "TInfoCounter0";
inline constexpr std::string_view TInfoCounter1 = "TInfoCounter1";
inline constexpr std::string_view TInfoTimer0 = "TInfoTimer0";
inline constexpr std::string_view TInfoTimer1 = "TInfoTimer1";
inline constexpr std::string_view HardwareSerialNum = "HardwareSerialNum";
inline constexpr std::string_view HardwareRevMajor = "HardwareRevMajor";
inline constexpr std::string_view HardwareRevMinor = "HardwareRevMinor";
inline constexpr std::string_view FirmwareSet0RevMajor = "FirmwareSet0RevMajor";
inline constexpr std::string_view FirmwareSet0RevMinor = "FirmwareSet0RevMinor";
inline constexpr std::string_view CanErrorFrameEnable = "CanErrorFrameEnable";
inline constexpr std::string_view TRMaskLinEventTypeMR = "TRMaskLinEventTypeMR";
inline constexpr std::string_view TPEvalLinEventTypeMR = "TPEvalLinEventTypeMR";
inline constexpr std::string_view TPLinActionState = "TPLinActionState";
inline constexpr std::string_view TPLinActionTriggerOut = "TPLinActionTriggerOut";
inline constexpr std::string_view TPLinOperator = "TPLinOperator";
inline constexpr std::string_view BusProtocolControlMore = "BusProtocolControlMore";
inline constexpr std::string_view TPEvalLinEventDurationMR = "TPEvalLinEventDurationMR";
inline constexpr std::string_view TPEvalLinFrameIdMR = "TPEvalLinFrameIdMR";
inline constexpr std::string_view TPEvalLinFrameNumValidDataMR = "TPEvalLinFrameNumValidDataMR";
inline constexpr std::string_view TPEvalLinFrameDataMR = "TPEvalLinFrameDataMR";
inline constexpr std::string_view TPEvalLinFrameErrorInfoMR = "TPEvalLinFrameErrorInfoMR";
inline constexpr std::string_view TPEvalLinEventJustPosted = "TPEvalLinEventJustPosted";
inline constexpr std::string_view TPLinActionStopFsm = "TPLinActionStopFsm";
inline constexpr std::string_view TRGEValueLinFrameIdMR = "TRGEValueLinFrameIdMR";
inline constexpr std::string_view TRLEValueLinFrameIdMR = "TRLEValueLinFrameIdMR";
inline constexpr std::string_view LinProtocolChecksumCtrl = "LinProtocolChecksumCtrl";
inline constexpr std::string_view TSLinPhrase0 = "TSLinPhrase0";
inline constexpr std::string_view TSLinPhrase1 = "TSLinPhrase1";
inline constexpr std::string_view TSLinPhrase2 = "TSLinPhrase2";
inline constexpr std::string_view TSLinPhrase3 = "TSLinPhrase3";
inline constexpr std::string_view TSLinPhrase4 = "TSLinPhrase4";
inline constexpr std::string_view TSLinPhrase5 = "TSLinPhrase5";
inline constexpr std::string_view TSLinPhrase6 = "TSLinPhrase6";
inline constexpr std::string_view TSLinPhrase7 = "TSLinPhrase7";
inline constexpr std::string_view TRGEValueLinFrameDataMR = "TRGEValueLinFrameDataMR";
inline constexpr std::string_view TRLEValueLinFrameDataMR = "TRLEValueLinFrameDataMR";
inline constexpr std::string_view TRMaskLinFrameDataMR = "TRMaskLinFrameDataMR";
inline constexpr std::string_view TRMaskLinFrameErrorInfoMR = "TRMaskLinFrameErrorInfoMR";

}  // namespace vantrel::reg
