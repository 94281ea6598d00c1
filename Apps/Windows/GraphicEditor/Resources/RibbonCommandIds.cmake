# Writes RibbonCommandIds.h from the ribbon markup: every command that carries a Symbol becomes a constant of
# that name with the command's id, so that code names an id only as the markup numbers it.
#   kova_write_ribbon_command_ids(MARKUP OUTPUT)
function(kova_write_ribbon_command_ids markup output)
  file(READ "${markup}" text)
  # A semicolon (of "&amp;" in a label) would split a command into list items; ids and symbols have none.
  string(REPLACE ";" "" text "${text}")
  string(REGEX MATCHALL "<Command [^>]*Symbol=\"[^\"]*\"[^>]*>" commands "${text}")
  set(lines "")
  set(symbols "")
  foreach(command IN LISTS commands)
    if(NOT command MATCHES "Id=\"([0-9]+)\"")
      message(FATAL_ERROR "${markup}: a command with a Symbol has no numeric Id: ${command}")
    endif()
    set(id "${CMAKE_MATCH_1}")
    if(NOT command MATCHES "Symbol=\"([A-Za-z][A-Za-z0-9]*)\"")
      message(FATAL_ERROR "${markup}: the Symbol of command ${id} is not a name: ${command}")
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    if(symbol IN_LIST symbols)
      message(FATAL_ERROR "${markup}: the Symbol ${symbol} names two commands")
    endif()
    list(APPEND symbols "${symbol}")
    string(APPEND lines "inline constexpr uint32_t ${symbol} = ${id};\n")
  endforeach()
  # Written only when it changed, so that a touched markup does not rebuild every handler.
  file(CONFIGURE OUTPUT "${output}" @ONLY CONTENT [[// Written by the build from Resources/Ribbon.xml; edit the markup's Symbol attributes instead.
// The ribbon's command ids, each under the name the markup gives it.
#pragma once

#include <cstdint>

namespace Drawing::Windows::RibbonCommandIds {

@lines@
} // namespace Drawing::Windows::RibbonCommandIds
]])
endfunction()
