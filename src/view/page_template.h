// The page of keldor-tbl view, made at build time from src/view/page/: its
// HTML with the style and the script inline, cut where the data goes.
#ifndef KELDORAX_VIEW_PAGE_TEMPLATE_H
#define KELDORAX_VIEW_PAGE_TEMPLATE_H

#include <cstddef>

extern const unsigned char PageBefore[];
extern const std::size_t PageBeforeSize;
extern const unsigned char PageAfter[];
extern const std::size_t PageAfterSize;

#endif
