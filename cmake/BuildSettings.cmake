# Build settings: the maker's data baked into the program. Each one is a cache
# variable with its default and its check; a value the check refuses stops
# configuring, so no build writes a malformed file. Every setting reaches the
# code as a C string literal in one generated header, BuildSettings.h, which a
# target gets by linking melvastrin_build_settings.
#
# melvastrin_build_setting(<name> <default> <doc> [MACRO <macro>]
#                          [MAX_LENGTH <n>] [MATCHES <regex> FORM <text>] [UPPER_CASE])
#   MACRO       the macro's name (default MELVASTRIN_<name>)
#   MAX_LENGTH  the value lands in a place of fixed width: printable ASCII, at
#               most <n> characters
#   MATCHES     the value must match <regex>; FORM names the form in the message
#   UPPER_CASE  the macro holds the value in upper case
set(MELVASTRIN_BUILD_SETTING_DEFINES "")

function(melvastrin_build_setting name default doc)
  cmake_parse_arguments(ARG "UPPER_CASE" "MACRO;MAX_LENGTH;MATCHES;FORM" "" ${ARGN})
  set(${name} "${default}" CACHE STRING "${doc}")
  set(value "${${name}}")
  if(DEFINED ARG_MAX_LENGTH)
    if(NOT value MATCHES "^[ -~]*$")
      message(FATAL_ERROR "${name} holds a character that is not printable ASCII: \"${value}\"")
    endif()
    string(LENGTH "${value}" length)
    if(length GREATER ARG_MAX_LENGTH)
      message(FATAL_ERROR "${name} has ${length} characters; its line holds at most ${ARG_MAX_LENGTH}")
    endif()
  endif()
  if(DEFINED ARG_MATCHES AND NOT value MATCHES "${ARG_MATCHES}")
    message(FATAL_ERROR "${name} \"${value}\" is not ${ARG_FORM}")
  endif()
  if(ARG_UPPER_CASE)
    string(TOUPPER "${value}" value)
  endif()
  if(NOT DEFINED ARG_MACRO)
    set(ARG_MACRO MELVASTRIN_${name})
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(MELVASTRIN_BUILD_SETTING_DEFINES
      "${MELVASTRIN_BUILD_SETTING_DEFINES}#define ${ARG_MACRO} \"${value}\"\n" PARENT_SCOPE)
endfunction()

set(hex4 "[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")

# Hosts of the maker's web pages and version query. The defaults are reserved
# names that never resolve, so a default build contacts nothing real.
melvastrin_build_setting(MAKER_WEB_HOST "www.maker.invalid" "Host of the maker's product and download pages")
melvastrin_build_setting(VERSION_QUERY_HOST "update.maker.invalid" "Host answering the new-version query")

# Module identity of the SNMP MIB file; the enterprise number is a node of
# its object identifiers.
melvastrin_build_setting(MIB_ORGANIZATION "Maker" "Organization of the SNMP MIB file's module identity")
melvastrin_build_setting(MIB_CONTACT "Maker|Street 1|Country|support@maker.invalid"
                         "Contact of the SNMP MIB file: four lines separated by |")
melvastrin_build_setting(MIB_ENTERPRISE_NUMBER "99999" "Maker's enterprise number in the SNMP MIB file"
                         MACRO MELVASTRIN_MIB_ENTERPRISE MATCHES "^[0-9]+$" FORM "a decimal number")

# PROFINET identity written into the GSDML file: the vendor id and the device
# ids of the BACnet / PROFINET converter and the PROFINET / M-Bus gateway.
set(profinet_id MATCHES "^0x${hex4}$" FORM "0x followed by four hexadecimal digits")
melvastrin_build_setting(PROFINET_VENDOR_ID "0x0000"
                         "PROFINET vendor id of the GSDML file (0x and four hex digits)" ${profinet_id})
melvastrin_build_setting(PROFINET_CONVERTER_DEVICE_ID "0x0001"
                         "PROFINET device id of the BACnet / PROFINET converter" ${profinet_id})
melvastrin_build_setting(PROFINET_GATEWAY_DEVICE_ID "0x0002"
                         "PROFINET device id of the PROFINET / M-Bus gateway" ${profinet_id})

# The maker's data in the GSD file: the seven lines of its vendor box (the
# company after "Vendor:   ", the rest after ten blanks and a label) and the
# PROFIBUS ident number. The defaults are neutral placeholders.
melvastrin_build_setting(GSD_VENDOR_COMPANY "Maker" "Company in the GSD file's vendor box" MAX_LENGTH 71)
melvastrin_build_setting(GSD_VENDOR_STREET "Street 1" "Street in the GSD file's vendor box" MAX_LENGTH 71)
melvastrin_build_setting(GSD_VENDOR_TOWN "00000 Town" "Postcode and town in the GSD file's vendor box" MAX_LENGTH 71)
melvastrin_build_setting(GSD_VENDOR_PROVINCE "Province - Country" "Province and country in the GSD file's vendor box"
                         MAX_LENGTH 71)
melvastrin_build_setting(GSD_VENDOR_TELEPHONE "+00 000 0000000" "Telephone in the GSD file's vendor box" MAX_LENGTH 64)
melvastrin_build_setting(GSD_VENDOR_FAX "+00 000 0000001" "Fax in the GSD file's vendor box" MAX_LENGTH 64)
melvastrin_build_setting(GSD_VENDOR_EMAIL "support@maker.invalid" "E-mail in the GSD file's vendor box" MAX_LENGTH 64)
melvastrin_build_setting(GSD_IDENT_NUMBER "0000" "PROFIBUS ident number of the GSD file: four hexadecimal digits"
                         MATCHES "^${hex4}$" FORM "four hexadecimal digits" UPPER_CASE)

# The header is rewritten only when a value changes, so a reconfigure
# rebuilds nothing else. The values are inserted, never read as a template.
set(MELVASTRIN_BUILD_SETTINGS_DIR ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${MELVASTRIN_BUILD_SETTINGS_DIR}/BuildSettings.h CONTENT [[
#pragma once
// Generated from the build settings in cmake/BuildSettings.cmake.
@MELVASTRIN_BUILD_SETTING_DEFINES@]] @ONLY)
add_library(melvastrin_build_settings INTERFACE)
target_include_directories(melvastrin_build_settings INTERFACE ${MELVASTRIN_BUILD_SETTINGS_DIR})
unset(hex4)
unset(profinet_id)
