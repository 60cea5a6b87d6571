// Stands in for the installation tool: writes its arguments, one a line, to a file of the current directory, and
// returns the number in WDREG_STATUS. It takes its time, so an installer that does not wait ends before the file
// exists.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::FILE* record = std::fopen("arguments.txt", "wb");
  for (int i = 0; i < argc; ++i) std::fprintf(record, "%s\n", argv[i]);
  std::fclose(record);
  return std::atoi(std::getenv("WDREG_STATUS"));
}
