# One static library per source folder; every .cpp in the folder (and, with
# RECURSE, in its subfolders) belongs to it, so adding a file needs no edit here.
function(crv_add_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "/crv\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The headers of the window forms: uic turns each FORM.ui into ui_FORM.h in
# <build>/forms, one build step per form. The build knows these headers as
# its own outputs, so when a form changes one build remakes the header and
# recompiles every file whose dependency list names it. (AUTOUIC makes them
# as a side effect of its own step, which the compiler's dependency files
# cannot point at: a form edit then took two builds to reach the objects.)
function(crv_add_forms target)
  set(dir ${CMAKE_BINARY_DIR}/forms)
  set(headers)
  foreach(form ${ARGN})
    get_filename_component(name ${form} NAME_WE)
    set(header ${dir}/ui_${name}.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND Qt6::uic -o ${header} ${form}
      DEPENDS ${form}
      COMMENT "Generating ui_${name}.h"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  # The headers have a target of their own, which depends on nothing, so no
  # library's code generation stands between a form and its header.
  add_custom_target(${target}_forms DEPENDS ${headers})
  add_dependencies(${target} ${target}_forms)
  target_include_directories(${target} PRIVATE ${dir})
  # A build tree made before may still hold AUTOUIC's copies in the AUTOMOC
  # include folder, which the compiler searches first.
  file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include*/ui_*.h)
  if(stale)
    file(REMOVE ${stale})
  endif()
endfunction()

# One GoogleTest program per test folder.
function(crv_add_test_folder name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE CRV_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             CRV_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
