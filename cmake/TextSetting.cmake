# Text build settings that a description file writes into a place of fixed
# width. Configuring refuses a value that is not printable ASCII or that is
# longer than its place, so that no build writes a malformed file. The value
# is also given as <name>_C, escaped for a C string literal.
function(melvastrin_text_setting name default max_length doc)
  set(${name} "${default}" CACHE STRING "${doc}")
  set(value "${${name}}")
  if(NOT value MATCHES "^[ -~]*$")
    message(FATAL_ERROR "${name} holds a character that is not printable ASCII: \"${value}\"")
  endif()
  string(LENGTH "${value}" length)
  if(length GREATER max_length)
    message(FATAL_ERROR "${name} has ${length} characters; its line holds at most ${max_length}")
  endif()
  string(REPLACE "\\" "\\\\" escaped "${value}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  set(${name}_C "${escaped}" PARENT_SCOPE)
endfunction()
