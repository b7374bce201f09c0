/*
 * Keeps one observer pointer for the whole program, without owning it.
 */
#include "anim/show_observer.h"

namespace yule {

namespace {

ShowObserver* observer = nullptr;

}  // namespace

void setShowObserver(ShowObserver* o) {
  observer = o;
}

ShowObserver* showObserver() {
  return observer;
}

}  // namespace yule
