#include "ui/dialogscript.h"

namespace rostrel {

namespace {

DialogScript* currentScript = nullptr;

}  // namespace

DialogScript::DialogScript() {
  currentScript = this;
}
DialogScript::~DialogScript() {
  currentScript = nullptr;
}
DialogScript* DialogScript::Current() {
  return currentScript;
}

}  // namespace rostrel
