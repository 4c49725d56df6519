# Run by CPack once it has installed the folder it packages, before it makes the installer
# and the zip: every file and folder there gets the release's date (SOURCE_DATE_EPOCH),
# which NSIS and the zip record, instead of the day it was copied.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  return()
endif()
execute_process(
  COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot set the dates of ${CPACK_TEMPORARY_DIRECTORY}")
endif()
