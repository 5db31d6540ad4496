// virlane-export: the command-line exporter.

#include "cli/executer_export.h"

int main(int argc, char** argv)
{
    return executer_export(argc, argv);
}
