# What the Firebird recipes share: the source lists of upstream's Windows
# projects, the compiler settings for MinGW, and libtommath.
#   FB_TREE        the prepared Firebird tree (generate.sh)
#   TOMMATH_TREE   Debian's libtommath tree
#   ICU_TREE       Debian's ICU tree (its headers)
set(FB_MSVC ${FB_TREE}/builds/win32/msvc10)
set(FB_SHIMS ${CMAKE_CURRENT_LIST_DIR}/include)

# The files a builds/win32/msvc10 project compiles.
function(firebird_project_sources project out)
  file(READ ${FB_MSVC}/${project}.vcxproj text)
  string(REGEX MATCHALL "ClCompile Include=\"[^\"]+\"" items "${text}")
  set(files)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^ClCompile Include=\"([^\"]+)\"$" "\\1" path "${item}")
    string(REPLACE "\\" "/" path "${path}")
    string(REGEX REPLACE "^(\\.\\./)+" "" path "${path}")
    list(APPEND files ${FB_TREE}/${path})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# As upstream's MinGW prefix builds, in the language it was written in; the
# macros after the target are those of its Windows project.
function(firebird_settings target)
  target_compile_definitions(${target} PRIVATE
    WIN32 WIN32_LEAN_AND_MEAN MINGW NDEBUG _CRT_SECURE_NO_WARNINGS ${ARGN})
  target_include_directories(${target} PRIVATE
    ${FB_SHIMS} ${FB_TREE}/src/include ${FB_TREE}/src/include/gen ${TOMMATH_TREE}
    ${ICU_TREE}/source/common ${ICU_TREE}/source/i18n)
  target_compile_options(${target} PRIVATE
    -O2 -mthreads -fmessage-length=0 -fno-delete-null-pointer-checks -fno-strict-aliasing
    $<$<COMPILE_LANGUAGE:CXX>:-std=gnu++03>
    -w)
endfunction()

# Upstream's common library, linked into each module on its own.
function(firebird_common target)
  firebird_project_sources(common sources)
  add_library(${target} OBJECT ${sources})
  firebird_settings(${target} _LIB SUPERSERVER)
  set_source_files_properties(${FB_TREE}/src/common/CRC32C.cpp PROPERTIES COMPILE_OPTIONS -msse4.2)
endfunction()

if(NOT TARGET tommath)
  file(GLOB TOMMATH_SOURCES ${TOMMATH_TREE}/bn_*.c)
  add_library(tommath STATIC ${TOMMATH_SOURCES})
  target_include_directories(tommath PUBLIC ${TOMMATH_TREE})
  target_compile_options(tommath PRIVATE -O2 -w)
endif()

# Linked into every module statically, so that each DLL needs nothing but
# Windows' own.
set(FIREBIRD_LINK_OPTIONS -static -s -Wl,--enable-stdcall-fixup)
