#pragma once

#include <QString>

// Where the tests find their files and the programs they run. Only Caminhos.cpp is compiled with the
// folders of the clone and of its build, so every other test source compiles to the same bytes in any
// folder and the compiler cache serves it to any clone.

// tests/fixtures of the sources.
QString pastaFixtures();
// tests/ of the sources.
QString pastaTestes();
// The build folder: the plug-in libroteirizacao.so and the command line roteirizacao.
QString pastaBuild();
// The demo route planner's executable.
QString roteirizadorDemo();
// The simulated web services' executable (host/servicos).
QString servicosSimulados();
// build/servicos: the test CA and the certificates the simulated services serve.
QString pastaCertificados();
