// tolva-window: tolva with its window; tolva hands window runs over to it.
#include "app/tolva_main.h"
#include "frontends/sdl/window.h"

int main(int argc, char** argv) { return tolva_main(argc, argv, sdl::run_window); }
