// ecCodes, loaded when a message first needs it: a conversion whose
// messages our own decoders read whole never loads it (its loading and
// set-up cost a short conversion more than its decoding). The converters
// link no ecCodes: each of its functions that they call is ours, and
// hands the call on to ecCodes' own, which it looks up when first called
// (loading ecCodes then; a process that cannot load it ends with exit
// status 2 and the reason on stderr).
#pragma once

#include <string>

namespace nimbo::converters {

// Loads ecCodes now, where it is not yet: a parent that will fork
// decoders that need it loads it once for them all.
void load_eccodes();
// Whether this process has loaded ecCodes.
bool eccodes_loaded();

// ecCodes' definition folders (its path, ":" between folders), as it
// would give them: without loading it where no variable of the
// environment names others than those it was built with.
std::string eccodes_definition_path();

} // namespace nimbo::converters
