// The Ogg Vorbis decoder's code, from Debian's libstb-dev (which ships it as a header).
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
