#include "planview/lbinit.h"

#include "core/text/textconv.h"
#include "planview/records.h"

void LBINIT() {
    constexpr std::string_view letters = "N,S,E,W";
    char status = '0';
    PARSE1(letters, static_cast<int32_t>(letters.size()), 4, 1, nimbo::LBLCOM.hemisphere, status);
}
