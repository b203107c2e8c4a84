// tolva: the virtual PC running the Tolva Desktop, under a headless script or, through
// tolva-window, in a window.
#include "app/tolva_main.h"

int main(int argc, char** argv) { return tolva_main(argc, argv, nullptr); }
