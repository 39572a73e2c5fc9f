// Writes the manual page at build time, from the option table that --help prints.
#include <fstream>
#include <iostream>

#include "app/options.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: strandsaur_write_man_page FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << app::ManPageText();
  out.close();
  if (!out) {
    std::cerr << "strandsaur_write_man_page: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
