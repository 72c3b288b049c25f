# What the shipped libraries export, the names other programs bind to: written
# here apart from the libraries' linker maps, so that a change there fails the
# tests of the export tables (check_exports.cmake on Linux, tests/windows for
# the DLLs).

# zyn_native_method_names(<variable>): Vantrel's twelve native methods of HWAccess.
function(zyn_native_method_names variable)
  set(names
    nConnectToHW nStartFSM nStopFSM nStartLINFSM nGetNumberOfQuanta nReadHardwareInfo
    nReadTimerCounterValue nNormalTriggerCondition nLogicalTriggerCondition
    nAdvancedTriggerCondition nSetLINTimingInformation nLINTriggerCondition)
  list(TRANSFORM names PREPEND Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# zyn_driver_function_names(<variable>): Zynlink's twelve driver functions.
function(zyn_driver_function_names variable)
  set(${variable}
    zynInitializeInterface zynGetDllVersion zynConnect zynDisconnect zynWriteModeData
    zynWriteModeDataAlt zynReadModeData zynReadModeDataAlt zynReadModeDataAltNoSnapshot
    zynConfigureBusClocking zynCalibrateDacs zynUpdateFpgaFirmware
    PARENT_SCOPE)
endfunction()
