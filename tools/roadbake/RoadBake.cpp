/*
 * Runs the baker from the command line in stages: parse the options, check the paths, bake in
 * memory, write the files. A Job carries one graph through them, from its paths to its text and
 * point count. The first problem ends the run with a message and an exit code.
 */
#include "tools/roadbake/RoadBake.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "tools/roadbake/RoadMapPreprocessor.h"
#include "tools/roadbake/TextFile.h"

namespace Game::Traffic {

namespace {

constexpr const char* kUsage =
    "usage: roadbake [--roads NODES --out-roads MAP] [--sidewalks NODES --out-sidewalks MAP]\n";

struct Job {
    const char* what;
    std::string input;
    std::string output;
    std::string text;
    size_t points = 0;
};

}  // namespace

int RunRoadBake(const std::vector<std::string>& args) {
    Job roads{"roads", {}, {}, {}, 0};
    Job sidewalks{"sidewalks", {}, {}, {}, 0};
    // Options come in name and value pairs, hence the step of two. The slot stays null for an
    // unknown name, and a slot already filled marks a repeat, which works because empty values are
    // refused too.
    for (size_t i = 0; i < args.size(); i += 2) {
        std::string* slot = nullptr;
        if (args[i] == "--roads") slot = &roads.input;
        if (args[i] == "--out-roads") slot = &roads.output;
        if (args[i] == "--sidewalks") slot = &sidewalks.input;
        if (args[i] == "--out-sidewalks") slot = &sidewalks.output;
        if (!slot || i + 1 >= args.size() || args[i + 1].empty() || !slot->empty()) {
            std::cerr << "roadbake: bad or repeated option " << args[i] << "\n" << kUsage;
            return 2;
        }
        *slot = args[i + 1];
    }
    std::vector<Job*> jobs;
    for (Job* job : {&roads, &sidewalks}) {
        // True when just one of the two paths was given; a graph with neither is left out of the
        // run.
        if (job->input.empty() != job->output.empty()) {
            std::cerr << "roadbake: the " << job->what << " need both a node file and a map file\n" << kUsage;
            return 2;
        }
        if (!job->input.empty()) jobs.push_back(job);
    }
    if (jobs.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // A map written over a node file, or both maps into one file, would lose a graph.
    auto same = [](const std::string& a, const std::string& b) {
        std::error_code ignored;
        // The output may not exist yet, which weakly_canonical allows; for an existing file,
        // spellings such as maps/../a.txt and a.txt compare equal.
        return std::filesystem::weakly_canonical(a, ignored) == std::filesystem::weakly_canonical(b, ignored);
    };
    for (const Job* job : jobs) {
        for (const Job* other : jobs) {
            // A job is also compared with itself, which catches an output equal to its own input.
            if (same(job->output, other->input) || (job != other && same(job->output, other->output))) {
                std::cerr << "roadbake: " << job->output << " is given twice\n" << kUsage;
                return 2;
            }
        }
    }
    for (Job* job : jobs) {
        const std::optional<std::string> nodes = ReadTextFile(job->input);
        if (!nodes) {
            std::cerr << "roadbake: cannot read " << job->input << "\n";
            return 1;
        }
        try {
            RoadMapPreprocessor baker;
            job->text = baker.PrebuildRoadPoints(ReadNodeFile(*nodes));
            job->points = baker.points.size();
        } catch (const std::exception& e) {
            std::cerr << "roadbake: " << job->input << ": " << e.what() << "\n";
            return 1;
        }
        // NodeBypass makes no point for a node without links, so a file of isolated nodes bakes
        // without an exception and is caught here.
        if (job->text.empty() || job->points == 0) {
            std::cerr << "roadbake: " << job->input << " holds no linked nodes: the map would be empty\n";
            return 1;
        }
    }
    for (Job* job : jobs) {
        // A failure on the second file leaves the first one written.
        if (!WriteTextFile(job->output, job->text)) {
            std::cerr << "roadbake: cannot write " << job->output << "\n";
            return 1;
        }
        std::cout << "roadbake: " << job->what << " written to " << job->output << " (" << job->points
                  << " points, " << job->text.size() << " bytes)\n";
    }
    return 0;
}

}  // namespace Game::Traffic
