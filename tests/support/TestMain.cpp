#include "TestMain.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace TestMain {

namespace {

// Filled by the static initialisers of the test sources, before main.
std::map<std::string, Program> &programs()
{
    static std::map<std::string, Program> all;
    return all;
}

std::string baseName(const char *path)
{
    std::string name(path);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string executableName(const char *argv0)
{
    std::string name(argv0);
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

bool add(const char *sourceFile, Program program)
{
    programs().emplace(baseName(sourceFile), program);
    return true;
}

std::unique_ptr<QCoreApplication> makeApplication(Application kind, int &argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    switch (kind) {
    case Application::None:
        return app;
    case Application::Core:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    case Application::Widgets:
        app = std::make_unique<QApplication>(argc, argv);
        break;
    }
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
}

int run(int argc, char **argv)
{
    const std::string executable = executableName(argv[0]);
    const auto found = argc > 1 ? programs().find(argv[1]) : programs().end();
    if (found == programs().end()) {
        std::fprintf(stderr, "Usage: %s <test program> [Qt Test options]\nTest programs:\n",
                     executable.c_str());
        for (const auto &[name, program] : programs())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return argc > 1 && std::strcmp(argv[1], "--list") == 0 ? 0 : 2;
    }
    // "records_tests" running "test_rooms" is the program "records_test_rooms": its work folder
    // keeps that name, so programs of one executable running side by side never share one.
    const std::string folder = executable.substr(0, executable.rfind("_tests"));
    qputenv("FEDMIR_TEST_PROGRAM", QByteArray::fromStdString(folder + '_' + found->first));
    // The program sees itself as argv[0] followed by its own options.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}

} // namespace TestMain

int main(int argc, char **argv)
{
    return TestMain::run(argc, argv);
}
