#pragma once
// stb_vorbis's declarations; its code is compiled once, in stb_vorbis.c beside this file.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY
