// The page around the game (web/page.cpp).
#ifndef PEBBLEHEART_PLATFORM_WEB_PAGE_H
#define PEBBLEHEART_PLATFORM_WEB_PAGE_H

namespace plat {
namespace web {

// A frame has been presented; workMs is the time the game's thread spent on
// it since it last got control back from the browser.
void FrameDone(double workMs);

}  // namespace web
}  // namespace plat

#endif
