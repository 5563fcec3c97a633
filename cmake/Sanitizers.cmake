# TESSELLA_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer, for every test.
# TESSELLA_TSAN: ThreadSanitizer, for the tests of code that runs on more than one thread. The two
# cannot share a build.
option(TESSELLA_TSAN "Build with ThreadSanitizer" OFF)
if(TESSELLA_SANITIZE AND TESSELLA_TSAN)
  message(FATAL_ERROR "TESSELLA_SANITIZE and TESSELLA_TSAN cannot be combined")
endif()

if(TESSELLA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(TESSELLA_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(_san)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
