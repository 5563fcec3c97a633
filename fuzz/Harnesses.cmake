# The fuzz harnesses, shared by the libFuzzer build (fuzz/) and the seed runs of the test build
# (tests/fuzz/): each reader with the seed folder of its format, then the file information,
# which runs over every seed folder.
set(TESSELLA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TESSELLA_FUZZ_SEEDS ${TESSELLA_FUZZ_DIR}/seeds)
set(TESSELLA_FUZZ_READERS readbmpfile readgiffile readjpgfile readpngfile readpcxfile
  readtiffile readtgafile readepsfile readpcdfile)
set(TESSELLA_FUZZ_READER_SEEDS bmp gif jpg png pcx tif tga eps pcd)

# tessella_fuzz_harnesses(PREFIX p [DRIVER source]): one executable p<harness> per harness, all
# linking the library p"input". Sets TESSELLA_FUZZ_TARGETS and, in the same order,
# TESSELLA_FUZZ_CORPORA (the seed folder of each).
function(tessella_fuzz_harnesses)
  cmake_parse_arguments(F "" "PREFIX;DRIVER" "" ${ARGN})
  add_library(${F_PREFIX}input STATIC ${TESSELLA_FUZZ_DIR}/FuzzInput.cpp
    ${TESSELLA_FUZZ_DIR}/Readers.cpp)
  target_link_libraries(${F_PREFIX}input PUBLIC tessella_codeclib)
  target_include_directories(${F_PREFIX}input PUBLIC ${PROJECT_SOURCE_DIR})
  tessella_warnings(${F_PREFIX}input)

  set(targets)
  set(corpora)
  foreach(reader folder IN ZIP_LISTS TESSELLA_FUZZ_READERS TESSELLA_FUZZ_READER_SEEDS)
    add_executable(${F_PREFIX}${reader} ${TESSELLA_FUZZ_DIR}/ReaderHarness.cpp ${F_DRIVER})
    target_compile_definitions(${F_PREFIX}${reader} PRIVATE TESSELLA_FUZZ_READER="${reader}")
    list(APPEND targets ${F_PREFIX}${reader})
    list(APPEND corpora ${TESSELLA_FUZZ_SEEDS}/${folder})
  endforeach()
  add_executable(${F_PREFIX}fileinfo ${TESSELLA_FUZZ_DIR}/FileInfoHarness.cpp ${F_DRIVER})
  list(APPEND targets ${F_PREFIX}fileinfo)
  list(APPEND corpora ${TESSELLA_FUZZ_SEEDS})

  foreach(target ${targets})
    target_link_libraries(${target} PRIVATE ${F_PREFIX}input)
    tessella_warnings(${target})
  endforeach()
  set(TESSELLA_FUZZ_TARGETS ${targets} PARENT_SCOPE)
  set(TESSELLA_FUZZ_CORPORA ${corpora} PARENT_SCOPE)
endfunction()
