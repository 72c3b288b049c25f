// Writes the module map as a Java class, so that the JVM tests name the
// module's registers and fields from the same description as the C++ side.
// Usage: module_map_java <package> <output file>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string_view>

#include "module_map/module_map.h"

namespace {

void writeFields(std::ostream& out, std::span<const module_map::Field> fields) {
    for (const module_map::Field& field : fields) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%06X", field.address);
        out << "    static final Field " << field.name << " = new Field(\"" << field.name << "\", " << address << ", "
            << field.width << ");\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: module_map_java <package> <output file>\n";
        return 2;
    }
    std::ofstream out(argv[2]);
    out << "// Generated from the module map at build time; do not edit.\n"
        << "package " << argv[1] << ";\n\n"
        << "/** The ZYN module's named registers and the fields written by address. */\n"
        << "final class ModuleMap {\n"
        << "    /** A run of bits at a module bit address (instance 0). */\n"
        << "    record Field(String name, int address, int width) {\n"
        << "        /** The address of one instance of a named register. */\n"
        << "        int at(int instance) {\n"
        << "            return address | (instance << INSTANCE_SHIFT);\n"
        << "        }\n"
        << "    }\n\n"
        << "    static final int INSTANCE_SHIFT = " << module_map::kInstanceShift << ";\n\n"
        << "    // The named registers, in the order of the register table.\n";
    writeFields(out, module_map::kRegisters);
    out << "\n    // The fields written by address.\n";
    writeFields(out, module_map::field::kFields);
    out << "\n    private ModuleMap() {\n    }\n}\n";
    out.close();
    if (!out) {
        std::cerr << "module_map_java: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
