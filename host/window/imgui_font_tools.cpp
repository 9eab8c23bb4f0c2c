// Dear ImGui builds its font atlas with stb_truetype and stb_rect_pack, which
// Debian's libimgui.a takes from libstb. They are compiled in here from
// libstb-dev's headers instead, and the program is linked as needed, so that
// no start (a capture's neither) loads libstb and its relocations for what
// only the window's panels use.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
