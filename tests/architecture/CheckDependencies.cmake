# Checks that #include lines follow the one-way dependencies of the layout:
#   app -> options, files, codec, browser, display -> platform -> Qt/OS
#   display may use codec (the codec-backed panel); only codec uses codeclib;
#   codeclib and platform/gdi use no Qt; tool uses codec, display and platform; the sample
#   generator uses codec and platform.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckDependencies.cmake. Prints every offending line.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each folder may include besides itself. tests, fuzz and bench may include anything.
set(allowed_platform/gdi "")
set(allowed_codeclib     platform/gdi)
set(allowed_platform     platform/gdi)
set(allowed_display      platform platform/gdi codec)
set(allowed_codec        platform platform/gdi codeclib)
set(allowed_browser      platform platform/gdi)
set(allowed_files        platform platform/gdi)
set(allowed_options      platform platform/gdi)
set(allowed_app          options files codec browser display platform platform/gdi)
set(allowed_tool         codec display platform platform/gdi)
set(allowed_samples      codec platform platform/gdi)
set(checked_modules platform/gdi codeclib platform display codec browser files options app tool samples)
set(qt_free_modules platform/gdi codeclib)
set(all_modules ${checked_modules} tests fuzz bench resources)

# The module a path inside the tree belongs to ("" when none): its first folder, with
# platform/gdi standing apart from the rest of platform.
function(module_of path out)
  set(result "")
  if(path MATCHES "^platform/gdi/")
    set(result platform/gdi)
  elseif(path MATCHES "^([^/]+)/")
    list(FIND all_modules "${CMAKE_MATCH_1}" index)
    if(index GREATER -1)
      set(result "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The module an include names: a path from the top of the tree ("platform/ini/IniFile.h"), else a
# path beside the including file ("Guard.h", "../display/ImgPanel.h").
function(included_module file_dir name out)
  module_of("${name}" result)
  if(NOT result)
    get_filename_component(beside "${file_dir}/${name}" ABSOLUTE)
    file(RELATIVE_PATH beside_relative "${SOURCE_DIR}" "${beside}")
    module_of("${beside_relative}" result)
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(module ${checked_modules})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${SOURCE_DIR}/${module}/*.h" "${SOURCE_DIR}/${module}/*.hpp"
    "${SOURCE_DIR}/${module}/*.c" "${SOURCE_DIR}/${module}/*.cc" "${SOURCE_DIR}/${module}/*.cpp")
  foreach(source ${sources})
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    module_of("${relative}" own)
    if(NOT own STREQUAL module)
      continue()  # platform/gdi files seen again while scanning platform
    endif()
    get_filename_component(source_dir "${source}" DIRECTORY)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(name "${CMAKE_MATCH_1}")
      set(reason "")
      list(FIND qt_free_modules "${module}" qt_free)
      if(qt_free GREATER -1 AND name MATCHES "^(Qt[A-Za-z]*/)?Q[A-Za-z0-9_]*(\\.h)?$")
        set(reason "${module} uses no Qt")
      else()
        included_module("${source_dir}" "${name}" target)
        if(target AND NOT target STREQUAL module)
          list(FIND allowed_${module} "${target}" index)
          if(index EQUAL -1)
            set(reason "${module} may not include ${target}")
          endif()
        endif()
      endif()
      if(reason)
        message("${relative}: ${line}    <- ${reason}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) point the wrong way")
endif()
message(STATUS "Dependencies point one way")
