# Checks that #include lines follow the one-way dependencies of the layout:
#   app -> options, files, convert, browser, display -> document -> codeclib, metafile -> image
#   convert -> display; display, browser -> widgets -> platform; document -> platform
#   image and codeclib use no Qt (metafile, platform and document link no Qt Widgets, so the
#   build itself refuses a widget there); only document calls codeclib; tool uses display,
#   document and below; the sample generator uses document and below; tessel-open uses platform;
#   the installation's icon renderer uses only Qt.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckDependencies.cmake. Prints every offending line.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each folder may include besides itself. tests, fuzz and bench may include anything.
set(allowed_image    "")
set(allowed_codeclib image)
set(allowed_metafile "")
set(allowed_platform "")
set(allowed_widgets  platform)
set(allowed_document codeclib metafile image platform)
set(allowed_display  document widgets platform image)
set(allowed_convert  display document widgets platform image)
set(allowed_browser  widgets platform)
set(allowed_files    browser display document widgets platform image)
set(allowed_options  files browser display document widgets platform image)
set(allowed_app      options files convert browser display document widgets platform image metafile)
set(allowed_tool     display document widgets platform image)
set(allowed_samples  document platform image)
set(allowed_opener   platform)
set(allowed_packaging "")
set(checked_modules image codeclib metafile platform widgets document display convert browser files
  options app opener tool samples packaging)
set(qt_free_modules image codeclib)
set(all_modules ${checked_modules} tests fuzz bench resources)

# The module a path inside the tree belongs to ("" when none): its first folder.
function(module_of path out)
  set(result "")
  if(path MATCHES "^([^/]+)/")
    list(FIND all_modules "${CMAKE_MATCH_1}" index)
    if(index GREATER -1)
      set(result "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The module an include names: a path from the top of the tree ("platform/IniFile.h"), else a
# path beside the including file ("Guard.h", "../display/ImagePanel.h").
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
      continue()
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
