// tyx70-render: renders audio files through a VST 2.4 effect from the command line.
#include "RenderApp.h"

int main(int argc, char** argv) { return RenderApp::main(argc, argv); }
