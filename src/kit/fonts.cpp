#include "kit/fonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace nimbo {

void use_kit_font_only() {
    if (::access(kKitFontFile, R_OK) != 0) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    // The library keeps a reference of its own to the current configuration.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

} // namespace nimbo
