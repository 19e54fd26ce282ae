# Shared settings for every target built from our own sources.

set(TOLVANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers)

# Libraries opened on first use (tolvane_module) are built into one folder, which every program
# finds through its run path: the build folder's own, or lib/tolvane beside the installed program.
set(TOLVANE_MODULE_DIR ${PROJECT_BINARY_DIR}/lib/tolvane)
include(GNUInstallDirs)

if(TOLVANE_SHARED_LIBS)
  set(TOLVANE_LIBRARY_TYPE SHARED)
else()
  set(TOLVANE_LIBRARY_TYPE STATIC)
endif()

# A sanitized program holds millions of relative relocations (one per instrumented global and
# check site); packed, they take a few megabytes instead of a third of every test program.
# Programs link with lld when it is installed (scripts/setup installs it): a sanitized test
# program takes the default linker several times the CPU time. One thread: the build already
# links and compiles side by side, and more threads cost more CPU time than they save in wall
# time there.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TOLVANE_HAS_LLD)
if(TOLVANE_HAS_LLD)
  set(TOLVANE_LINKER_OPTIONS -fuse-ld=lld -Wl,--threads=1)
  # lld before 15 packs them only without the version dependency glibc asks for, and the
  # program then does not start: those link them unpacked.
  check_linker_flag(CXX "-fuse-ld=lld;-Wl,--fatal-warnings;-Wl,-z,pack-relative-relocs"
    TOLVANE_HAS_PACKED_RELOCS_LLD)
  if(TOLVANE_HAS_PACKED_RELOCS_LLD)
    list(APPEND TOLVANE_LINKER_OPTIONS "-Wl,-z,pack-relative-relocs")
  endif()
else()
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TOLVANE_HAS_PACKED_RELOCS)
  if(TOLVANE_HAS_PACKED_RELOCS)
    set(TOLVANE_LINKER_OPTIONS "-Wl,-z,pack-relative-relocs")
  endif()
endif()

function(tolvane_target target)
  target_compile_options(${target} PRIVATE ${TOLVANE_WARNINGS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH ${TOLVANE_MODULE_DIR})
    set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH
      "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/tolvane")
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    # No export macros here (everything is visible), and a define only the owner of a shared
    # precompiled header had would make the header unusable for the targets that reuse it.
    set_property(TARGET ${target} PROPERTY DEFINE_SYMBOL "")
    set_property(TARGET ${target} PROPERTY INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tolvane)
  endif()
  if(type STREQUAL "EXECUTABLE" OR type MATCHES "SHARED|MODULE")
    target_link_options(${target} PRIVATE ${TOLVANE_LINKER_OPTIONS})
  endif()
  if(TOLVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TOLVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Most of a source's compile time is what it shares with the other sources of its target: the
# headers it includes, and the templates and inline functions they bring, which every translation
# unit instantiates and emits again (under the sanitizers, most of a test batch's time: a batch of
# fourteen widget tests costs little more than one of eight). So the libraries and the test
# executables compile their sources in batches of TOLVANE_UNITY_BATCH files. Every name at file
# scope (anonymous namespaces and file-static functions included) must be unique within its
# target; see docs/architecture.md for the naming rule in tests.
# The screen libraries (app/*, widget/) are batched but have no precompiled header of their own:
# with a few batches each, making the header would cost more than it saves.
function(tolvane_unity target)
  if(TOLVANE_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${TOLVANE_UNITY_BATCH})
    # A batch includes its sources like headers, so g++ takes every coroutine frame or class that
    # holds a type from a source's anonymous namespace for an ODR hazard in a header. It is not one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Qt headers are the bulk of every translation unit. They are precompiled once for the libraries
# (TolvaneAPI owns the header; TolvaneCore, the development service and its programs and the
# benchmarks reuse it) and once, with the test framework, for all
# the tests (TolvaneTestSupport owns it, every test executable reuses it): making one costs about
# as much as compiling several sources, so each extra copy would cost more than it saves.
# A reusing target must compile with the same options; -Winvalid-pch (an error with -Werror) says
# when one does not.
set(TOLVANE_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QList> <QtCore/QMap> <QtCore/QHash>
  <QtCore/QJsonValue> <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument>
  <QtCore/QObject> <QtCore/QUrl> <optional> <variant> <memory> <functional> <tuple>
  <qcoro/qcorotask.h>)

# A target's moc output compiles without the precompiled header: in most targets (the tests, the
# benchmarks) it is empty, and loading the header alone takes seconds of CPU time, more than the
# header saves where there are a few classes to compile.
function(tolvane_moc_without_pch target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Usage: tolvane_pch(target [headers...]): the target's own precompiled header, from the shared
# list and any more headers given.
function(tolvane_pch target)
  target_precompile_headers(${target} PRIVATE ${TOLVANE_PCH_HEADERS} ${ARGN})
  tolvane_moc_without_pch(${target})
endfunction()

function(tolvane_reuse_pch target owner)
  target_precompile_headers(${target} REUSE_FROM ${owner})
  tolvane_moc_without_pch(${target})
endfunction()

# Usage: tolvane_module(target owner sources...): a library the owner opens on first use with
# dlopen, so nothing of it (nor what it links) is loaded before then. It is built before the owner,
# so every program linking the owner finds it; the owner's sources name it "lib<target>.so".
function(tolvane_module target owner)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TOLVANE_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  tolvane_target(${target})
  add_dependencies(${owner} ${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tolvane)
endfunction()
