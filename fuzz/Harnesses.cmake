# The fuzz harnesses, shared by the libFuzzer build (fuzz/) and the seed runs of the test build
# (tests/fuzz/): one per codec of the codec library's table, each with the seed folder of its
# format; the file information of the whole table, over every seed folder; the GIF decoder as
# the animation reads a file; and the icon, cursor and metafile readers of the picture layer.
set(TESSELLA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TESSELLA_FUZZ_SEEDS ${TESSELLA_FUZZ_DIR}/seeds)

# The codecs, read from the table itself, so that a codec added to the table gets its harness.
file(READ ${TESSELLA_FUZZ_DIR}/../codeclib/Registry.cpp registry)
string(REGEX MATCH "std::array<Codec, ([0-9]+)> codecs = {([^}]*)}" table "${registry}")
set(table_size ${CMAKE_MATCH_1})
string(REGEX MATCHALL "Codec\\([a-z]+Codec\\(\\)\\)" entries "${CMAKE_MATCH_2}")
set(TESSELLA_FUZZ_CODECS)
foreach(entry ${entries})
  string(REGEX REPLACE "Codec\\(([a-z]+)Codec\\(\\)\\)" "\\1" codec "${entry}")
  list(APPEND TESSELLA_FUZZ_CODECS ${codec})
endforeach()
list(LENGTH TESSELLA_FUZZ_CODECS codec_count)
if(NOT table_size OR NOT codec_count EQUAL table_size)
  message(FATAL_ERROR "fuzz harnesses: ${codec_count} codecs found in the table of "
    "codeclib/Registry.cpp, which holds '${table_size}'")
endif()

# The seed folder of a codec: its name, or the extension the program writes for it.
function(tessella_fuzz_seeds codec out)
  set(folder ${codec})
  if(codec STREQUAL "jpeg")
    set(folder jpg)
  elseif(codec STREQUAL "tiff")
    set(folder tif)
  endif()
  set(${out} ${TESSELLA_FUZZ_SEEDS}/${folder} PARENT_SCOPE)
endfunction()

# tessella_fuzz_harnesses(PREFIX p [DRIVER source]): one executable p<harness> per harness, all
# linking the library p"promises". Sets TESSELLA_FUZZ_TARGETS and, in the same order,
# TESSELLA_FUZZ_CORPORA (the seed folder of each).
function(tessella_fuzz_harnesses)
  cmake_parse_arguments(F "" "PREFIX;DRIVER" "" ${ARGN})
  add_library(${F_PREFIX}promises STATIC ${TESSELLA_FUZZ_DIR}/Promises.cpp)
  target_link_libraries(${F_PREFIX}promises PUBLIC tessella_codeclib)
  target_include_directories(${F_PREFIX}promises PUBLIC ${PROJECT_SOURCE_DIR})
  tessella_warnings(${F_PREFIX}promises)

  set(targets)
  set(corpora)
  foreach(codec ${TESSELLA_FUZZ_CODECS})
    add_executable(${F_PREFIX}${codec} ${TESSELLA_FUZZ_DIR}/CodecHarness.cpp ${F_DRIVER})
    string(TOUPPER ${codec} name)
    target_compile_definitions(${F_PREFIX}${codec} PRIVATE TESSELLA_FUZZ_CODEC="${name}")
    tessella_fuzz_seeds(${codec} seeds)
    list(APPEND targets ${F_PREFIX}${codec})
    list(APPEND corpora ${seeds})
  endforeach()
  add_executable(${F_PREFIX}describe ${TESSELLA_FUZZ_DIR}/DescribeHarness.cpp ${F_DRIVER})
  list(APPEND targets ${F_PREFIX}describe)
  list(APPEND corpora ${TESSELLA_FUZZ_SEEDS})
  add_executable(${F_PREFIX}gif_animation ${TESSELLA_FUZZ_DIR}/GifAnimationHarness.cpp
    ${F_DRIVER})
  list(APPEND targets ${F_PREFIX}gif_animation)
  list(APPEND corpora ${TESSELLA_FUZZ_SEEDS}/gif)
  # The picture layer's own readers: icons, cursors with animated cursors, metafiles.
  foreach(reader icon cursor metafile)
    add_executable(${F_PREFIX}${reader} ${TESSELLA_FUZZ_DIR}/PictureReaderHarness.cpp ${F_DRIVER})
    target_compile_definitions(${F_PREFIX}${reader} PRIVATE TESSELLA_FUZZ_READER="${reader}")
    target_link_libraries(${F_PREFIX}${reader} PRIVATE tessella_document)
    list(APPEND targets ${F_PREFIX}${reader})
    list(APPEND corpora ${TESSELLA_FUZZ_SEEDS}/${reader})
  endforeach()

  foreach(target ${targets})
    target_link_libraries(${target} PRIVATE ${F_PREFIX}promises)
    tessella_warnings(${target})
  endforeach()
  set(TESSELLA_FUZZ_TARGETS ${targets} PARENT_SCOPE)
  set(TESSELLA_FUZZ_CORPORA ${corpora} PARENT_SCOPE)
endfunction()
