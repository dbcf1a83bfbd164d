# Writes buildid.h: the id that the executable and its web-engine module share, so that
# the executable can refuse a module of another build. It is the version and a hash of
# the toolchain and of the files that define what passes between the two.
#   -DOUTPUT=<header> -DVERSION=<version> -DSALT=<toolchain text> -DINPUTS=<a|b|…>
string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(text "${SALT}")
foreach(input IN LISTS INPUTS)
    file(SHA256 "${input}" hash)
    string(APPEND text " ${hash}")
endforeach()
string(SHA256 id "${text}")
string(SUBSTRING "${id}" 0 16 id)
file(WRITE "${OUTPUT}" "#pragma once\n\n// Generated at build time (buildid.cmake).\n#define ELMIRO_BUILD_ID \"${VERSION}+${id}\"\n")
