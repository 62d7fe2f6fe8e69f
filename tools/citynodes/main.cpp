// citynodes: writes the generated city's road graphs as node files (CityNodes.h).
#include <string>
#include <vector>

#include "tools/citynodes/CityNodes.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return content::city::RunCityNodes(args);
}
