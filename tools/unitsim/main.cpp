// unitsim: the heat pump's indoor and outdoor boards on a pseudo-terminal, for running the terminal without
// units. See Usage() for the flags and the control commands.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "LineServer.h"
#include "PtyPair.h"
#include "UnitSimulator.h"

namespace {

// Set by the signal handler or by the "quit" control line; the main loop checks it on each pass.
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

void Usage(std::ostream& out) {
  out << "usage: unitsim [options]\n"
         "Simulates the heat pump's indoor board (Modbus address 11) and outdoor board (address 2) on one\n"
         "serial line: the far side of a new pseudo-terminal pair. A small thermal model moves the water, tank,\n"
         "room and coil temperatures with the compressor, pump, valve and heaters the terminal drives. The\n"
         "terminal opens the other side through the board's port map. Prints \"<port> <device>\" once the line\n"
         "is up, then serves until stopped, logging the status line each time the outdoor board stores its\n"
         "parameter cells.\n"
         "\n"
         "  --root DIR            write \"<port> <device>\" into DIR/board/ports (other entries are kept)\n"
         "  --port NAME           the port name for the map (default COM3)\n"
         "  --link PATH           also make PATH a symbolic link to the device\n"
         "  --indoor-address N    indoor board's slave address (default 11)\n"
         "  --outdoor-address N   outdoor board's slave address (default 2)\n"
         "  --drop indoor|outdoor start with that board silent (may be repeated)\n"
         "  --fail-sensor REG     start with that indoor sensor failed: 1200-1211, 1222-1224 (may be repeated)\n"
         "  --garbage PERCENT     replace that share of the replies by random bytes\n"
         "  --control PATH        create a FIFO at PATH and take commands from it, one per line:\n"
         "                          drop indoor|outdoor|all      restore indoor|outdoor|all\n"
         "                          fail REG                     heal REG|all\n"
         "                          garbage PERCENT              set REG VALUE\n"
         "                          ambient DEGREES              status\n"
         "                          flow broken|ok               quit\n"
         "                          late indoor|outdoor|all MS   answer MS milliseconds late (0: at once)\n"
         "                          miss indoor|outdoor|all N [replies]\n"
         "                                                       hear nothing for every N-th whole poll (0: none),\n"
         "                                                       with 'replies' hear it but lose every reply\n"
         "                          miss indoor|outdoor|all L/N [replies]   ... for the last L of every N polls\n"
         "                                                       (2/3: one answered, two lost, over and over)\n"
         "                          miss indoor|outdoor|all PCT% [replies]   ... for a random share of polls\n"
         "                          miss indoor|outdoor|all N|L/N|PCT% writes   lose only the writes: every\n"
         "                                                       N-th write, or a random share, goes unheard\n"
         "                          miss indoor|outdoor|all N|L/N|PCT% write-replies   the board takes those\n"
         "                                                       writes, and only their replies are lost\n"
         "                        e.g.  echo 'drop outdoor' > PATH\n"
         "  --help                this text\n";
}

// Rejects empty text, trailing characters and values outside low..high; out is written only on
// success. For example, "12x" fails.
bool Number(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, port = "COM3", link, control;
  int indoor = 11, outdoor = 2, garbage = 0;
  std::vector<std::string> drops;
  std::vector<int> failed;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the next argument as this flag's value, exiting with status 2 when none is left.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "unitsim: " << name << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    int n = 0;
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--root") {
      root = value("--root");
    } else if (a == "--port") {
      port = value("--port");
    } else if (a == "--link") {
      link = value("--link");
    } else if (a == "--control") {
      control = value("--control");
    } else if (a == "--indoor-address" && Number(value("--indoor-address"), 1, 247, n)) {
      indoor = n;
    } else if (a == "--outdoor-address" && Number(value("--outdoor-address"), 1, 247, n)) {
      outdoor = n;
    } else if (a == "--drop") {
      drops.push_back(value("--drop"));
    } else if (a == "--fail-sensor" && Number(value("--fail-sensor"), 1200, 1224, n)) {
      failed.push_back(n);
    } else if (a == "--garbage" && Number(value("--garbage"), 0, 100, n)) {
      garbage = n;
    } else {
      std::cerr << "unitsim: bad argument '" << a << "'\n";
      Usage(std::cerr);
      return 2;
    }
  }

  unitsim::UnitSimulator sim(indoor, outdoor);
  sim.KeepRequests(0);  // nobody reads the request log here, and a run for weeks would grow with it
  // This program always runs the thermal model, unlike the simulator's default.
  sim.EnableThermal(true);
  // Drops go through Command, so "all" works as well and a bad target yields its error text.
  for (const std::string& d : drops) {
    std::string r = sim.Command("drop " + d);
    if (r.rfind("error", 0) == 0) {
      std::cerr << "unitsim: --drop " << d << ": " << r << "\n";
      return 2;
    }
  }
  for (int reg : failed) {
    if (!sim.Indoor().FailSensor(reg, true)) {
      std::cerr << "unitsim: --fail-sensor " << reg << ": not a sensor register\n";
      return 2;
    }
  }
  sim.SetGarbagePercent(garbage);

  unitsim::PtyPair pty;
  if (!pty.Open()) {
    std::cerr << "unitsim: " << pty.Error() << "\n";
    return 1;
  }
  // Whatever exists at the link path is removed first so symlink can create it.
  if (!link.empty()) {
    unlink(link.c_str());
    if (symlink(pty.SlavePath().c_str(), link.c_str()) != 0) {
      std::cerr << "unitsim: symlink " << link << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  if (!root.empty() && !unitsim::WritePortMap(root, port, pty.SlavePath())) {
    std::cerr << "unitsim: cannot write " << root << "/board/ports\n";
    return 1;
  }
  int fifo = -1;
  if (!control.empty()) {
    unlink(control.c_str());
    if (mkfifo(control.c_str(), 0600) != 0) {
      std::cerr << "unitsim: mkfifo " << control << ": " << std::strerror(errno) << "\n";
      return 1;
    }
    fifo = open(control.c_str(), O_RDWR | O_NONBLOCK);  // read-write: the FIFO never reports end of file
  }

  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  // The "<port> <device>" line goes to stdout and is flushed, so a process waiting for it sees the
  // line is up; logs go to stderr.
  std::cout << port << " " << pty.SlavePath() << std::endl;
  std::cerr << "unitsim: " << sim.Status() << std::endl;

  // The server serves the line on its own thread. Every access to sim from here takes
  // server.Lock().
  unitsim::LineServer server(pty, sim);
  server.Start();
  std::string pending;
  int commitsLogged = 0;
  while (!g_stop) {
    {
      // Every commit the outdoor board stores is logged with the status line, so a run shows what arrived.
      std::lock_guard<std::mutex> guard(server.Lock());
      // Compares counts, so several commits between two checks are logged once.
      if (sim.Outdoor().Commits() != commitsLogged) {
        commitsLogged = sim.Outdoor().Commits();
        std::cerr << "unitsim: outdoor cells stored -> " << sim.Status() << std::endl;
      }
    }
    // Without a control FIFO, the loop wakes every 100 ms only to log commits and see the stop
    // flag.
    if (fifo < 0) {
      usleep(100000);
      continue;
    }
    pollfd p{fifo, POLLIN, 0};
    // The 200 ms timeout keeps the commit log and the stop flag checked while no command arrives.
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[256];
    ssize_t n = read(fifo, buffer, sizeof(buffer));
    if (n <= 0) continue;
    // Partial lines wait in pending across reads, and only text up to a newline is run.
    pending.append(buffer, static_cast<size_t>(n));
    size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      // "quit" is handled here rather than by Command; any lines still pending are not run.
      if (line == "quit") {
        g_stop = 1;
        break;
      }
      std::string answer;
      {
        std::lock_guard<std::mutex> guard(server.Lock());
        answer = sim.Command(line);
      }
      // A blank line gives an empty answer and is not logged.
      if (!answer.empty()) std::cerr << "unitsim: " << line << " -> " << answer << std::endl;
    }
  }
  // The server stops before the FIFO and the link are removed.
  server.Stop();
  if (fifo >= 0) {
    close(fifo);
    unlink(control.c_str());
  }
  if (!link.empty()) unlink(link.c_str());
  return 0;
}
