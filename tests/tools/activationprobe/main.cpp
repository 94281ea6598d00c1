// Stands in for an editor that starts the alarm-server daemon and then ends without cleaning up: connects
// through an activation that starts the command given, says "connected" and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"

using namespace Drawing::Windows;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: activationprobe DAEMON [ARGUMENT...]\n");
        return 2;
    }
    IoServerConnectionSettings settings;
    settings.command = std::vector<std::string>(argv + 1, argv + argc);
    settings.deadlineMilliseconds = 30000;
    settings.startTimeoutMilliseconds = 60000;
    IoServerActivation activation(settings);
    std::shared_ptr<IIoServer> server;
    if (activation.CreateInstance("localhost", server) != 0)
        return 1;
    std::printf("connected\n");
    std::fflush(stdout);
    while (true)
        pause();
}
