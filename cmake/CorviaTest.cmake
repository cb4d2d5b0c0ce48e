# corvia_add_test(NAME name SOURCES ... LIBS ... [QT])
# One GoogleTest executable per subsystem folder. QT tests get a QApplication
# on the offscreen platform from the shared test main.
function(corvia_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  # Fixtures are read from the source tree.
  target_compile_definitions(${T_NAME} PRIVATE CORVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} corvia_qttestmain GTest::gtest Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
