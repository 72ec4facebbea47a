# zel_library(<target> [SOURCES ...] [DEPS ...])
# One library per folder. A folder without sources yet gives an INTERFACE
# target, so that the layers above can already link it.
function(zel_library target)
  cmake_parse_arguments(ZL "" "" "SOURCES;DEPS" ${ARGN})
  if(ZL_SOURCES)
    add_library(${target} STATIC ${ZL_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ZL_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ZL_DEPS})
  endif()
endfunction()

# zel_test(<name> SOURCES ... DEPS ...)
# One GoogleTest binary; its cases are registered with CTest one by one.
function(zel_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zel_folder_library(<target> [DEPS ...])
# The library of one folder: every .cpp/.h directly in it.
function(zel_folder_library target)
  cmake_parse_arguments(ZF "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    zel_library(${target} SOURCES ${_srcs} DEPS ${ZF_DEPS})
  else()
    zel_library(${target} DEPS ${ZF_DEPS})
  endif()
endfunction()

# zel_folder_test(<name> [DEPS ...])
# One GoogleTest binary from every .cpp directly in the current folder.
function(zel_folder_test name)
  cmake_parse_arguments(ZFT "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    zel_test(${name} SOURCES ${_srcs} DEPS ${ZFT_DEPS})
  endif()
endfunction()
