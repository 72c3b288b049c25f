// The one controller of the native library: the settings the Java side gave,
// the register map, and every operation on the module.
//
// The operations are defined beside the subsystem they belong to:
//   vantrel/native/session.cpp            initializeInterface .. connectToHardware
//   vantrel/native/module_session.cpp     the session: opened, then closed or left open
//   vantrel/native/device_commands.cpp    run control, clocking query, read-outs
//   vantrel/registers/register_access.cpp writeBits .. packDataBytes
//   vantrel/trigger/*.cpp                 bus setups, encoders, trigger programs
#pragma once

#include <array>
#include <cstdint>

#include "module_map/field.h"
#include "vantrel/registers/register_map.h"
#include "vantrel/trigger/advanced_trigger_settings.h"
#include "vantrel/trigger/can_trigger_settings.h"
#include "vantrel/trigger/lin_timing.h"

namespace vantrel {

// The most arrays one native method obtains at a time (nAdvancedTriggerCondition).
inline constexpr int kMaxPinnedArrays = 17;

class ModuleSession;

class ModuleController {
public:
    ModuleController();
    virtual ~ModuleController();
    ModuleController(const ModuleController&) = delete;
    ModuleController& operator=(const ModuleController&) = delete;

    // --- session (a session itself is a ModuleSession) ---------------------
    std::int32_t initializeInterface();
    std::int32_t openLink();   // driver status of zynConnect, logged
    std::int32_t closeLink();  // driver status of zynDisconnect, logged
    bool connectToHardware();

    // --- device commands -------------------------------------------------
    void startTriggerFsm();
    void stopTriggerFsm();
    bool restartTriggerFsm();
    // The LIN machine's start sequence, after which the link is closed; true
    // when that close succeeded. Without an argument in a session of its own
    // (nStartLINFSM); given the caller's session, on its link, ending it (the
    // LIN trigger program).
    bool restartLinFsm();
    bool restartLinFsm(ModuleSession& callersSession);
    std::int32_t configureBusClocking(std::uint32_t bitRate, std::uint32_t& actualRate, std::uint32_t& quanta);
    bool getNumberOfQuanta();
    std::int64_t readTimerCounter(std::int32_t selector);
    std::int32_t readHardwareInfo(std::int32_t selector);

    // --- register access -------------------------------------------------
    // detail receives the driver's detail code of each transfer (ZYN_DETAIL_
    // in zynlink.h), handed on unchanged. Nothing in this library examines
    // it: a failed write is recorded in errorCode, which the programs test;
    // a failed read shows in the status, which only the read-outs test, and
    // as the value 0 in its log line; and the log's lines have no place for
    // a reason. So callers pass one scratch location for a whole series of
    // accesses, each transfer overwriting what the one before left there.
    std::int32_t writeBits(std::int32_t address, std::int32_t bitCount, std::int32_t value, std::uint32_t& detail);
    // The library's own accesses name a register by its constant (reg::...),
    // which carries the address and width: nothing is looked up per access,
    // and a name that is not in the module map does not compile. Text that
    // arrives at run time goes through registerMap.lookup.
    void writeRegister(const module_map::Field& named, std::int32_t instance, std::int32_t value,
                       std::uint32_t& detail);
    std::int32_t writeRegisterWide(const module_map::Field& named, std::int32_t msbValue, std::int32_t lsbValue,
                                   std::int32_t instance, std::uint32_t& detail);
    std::int32_t writeRegister48(const module_map::Field& named, std::int32_t lsbValue, std::int32_t msbValue,
                                 std::int32_t instance, std::uint32_t& detail);
    std::int32_t readRegister(const module_map::Field& named, std::int32_t instance, std::uint32_t& detail,
                              std::uint32_t& value);
    std::int32_t readRegisterWide(const module_map::Field& named, std::int32_t instance, std::uint32_t& detail,
                                  std::uint32_t& lowValue, std::uint32_t& highValue);
    static void packDataBytes(const std::int16_t* bytes, std::int32_t& highWord, std::int32_t& lowWord);

    // --- CAN bus setup ---------------------------------------------------
    bool setUpCanBus();
    bool clearTriggerPhrases();
    std::int32_t syncSegmentFromQuanta(std::int32_t quanta);

    // --- phrase and operand encoders --------------------------------------
    // A failed write shows in errorCode, as every register write does, so
    // the encoders have nothing to return. Only the frame type can refuse
    // its argument: a code outside 1..4 writes nothing and gives false
    // (frame format 0 reaches it so, on purpose).
    bool encodeCanFrameType(std::int32_t code, std::int32_t phrase);
    void encodeCanFrameId(std::int32_t op, std::int32_t value1, std::int32_t value2, std::int32_t phrase,
                          std::int32_t frameFormat);
    void encodeCanFrameData(std::int32_t op, std::int32_t value1High, std::int32_t value1Low, std::int32_t value2High,
                            std::int32_t value2Low, std::int32_t comparator, std::int32_t phrase);
    void encodeCanFrameDataInPhrase(std::int32_t op, std::int32_t value1High, std::int32_t value1Low,
                                    std::int32_t value2High, std::int32_t value2Low, std::int32_t phrase);
    void encodeCanFrameDlc(std::int32_t dlc, std::int32_t phrase);
    void setUpSinglePhrase();

    // --- Normal and Logical CAN triggers ------------------------------------
    bool programNormalTrigger();
    bool programLogicalTrigger();
    bool setUpLogicalPhrases(std::int32_t n);

    // --- Advanced CAN trigger ----------------------------------------------
    std::int32_t programAdvancedTrigger();
    std::int32_t setUpAdvancedStates();
    std::int32_t setUpStatePhrases(std::int32_t phraseCount, std::int32_t state);
    std::int32_t setUpPhraseActions();

    // --- LIN trigger -------------------------------------------------------
    std::int32_t programLinTrigger(std::int16_t linTriggerType, std::int16_t checksumControl, std::int32_t idValue1,
                                   std::int32_t idValue2, std::int16_t idOperator, std::int16_t dataOperator,
                                   std::int32_t errorInfoMask);
    std::int32_t setUpLinBus();
    std::int32_t encodeLinFrameId(std::int32_t op, std::int32_t value1, std::int32_t value2, std::int32_t instance);
    std::int32_t encodeLinFrameData(std::int32_t op, std::uint32_t value1High, std::uint32_t value1Low,
                                    std::uint32_t value2High, std::uint32_t value2Low, std::int32_t comparator,
                                    std::int32_t phrase);

    // --- fields --------------------------------------------------------------
    CanTriggerSettings canTriggerSettings;
    AdvancedTriggerSettings advancedTriggerSettings;
    std::int32_t requestedBitRate = 0;
    std::int32_t actualBitRate = 0;  // 0 until a quanta query succeeds
    std::int32_t quantaPerBit = 0;
    LinTiming linTiming{};
    RegisterMap registerMap;
    std::array<std::int16_t, 8> interfaceWords{};
    std::array<void*, kMaxPinnedArrays> pinnedArrays{};
};

// Created when the library loads, never destroyed.
extern ModuleController* theController;

}  // namespace vantrel
