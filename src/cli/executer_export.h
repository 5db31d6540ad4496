#pragma once

// The whole run of virlane-export on its command line: reads the arguments, scans the root,
// writes the export and returns the exit code (0 success; 1 nothing exported: a root that is
// missing or cannot be read, an output that could not be written, memory exhausted; 2 bad
// arguments). Creates the process's application object: call it once, from main.
int executer_export(int argc, char** argv);
