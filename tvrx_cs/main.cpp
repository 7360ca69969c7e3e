// tvrx_cs: the client program of the trade and warehouse accounting suite.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/shell/ClientProgram.h"

int main(int argc, char **argv)
{
    return tvrx::RunClientProgram(argc, argv, QStringLiteral(MAREL_VERSION), tvrx::RegisterProgramWindows);
}
