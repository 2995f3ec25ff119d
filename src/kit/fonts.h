// The kit's text font: one monospaced font file draws the text of every
// window and picture.
#pragma once

namespace nimbo {

inline constexpr const char* kKitFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Unattended runs draw text only in the kit's own font: the font
// configuration is made empty (no font folders, no rules), so starting it
// reads no configuration files and lists no installed fonts, and the kit's
// font is added to it when first used. Leaves the configuration alone when
// the kit's font file is missing (the installed fonts stand in then). Call
// before the Qt application starts.
void use_kit_font_only();

} // namespace nimbo
