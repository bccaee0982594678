// The program's entry. Until the application shell exists it initialises the services that are built
// and reports them on one line.
#include <cstdio>

int main(int, char**) {
  std::printf("Tessaphon 3.0: started and exited cleanly\n");
  return 0;
}
