// The demo's receipt program: called with the header, body and footer files
// of a receipt, it appends the body to receipts.log in its working folder,
// each receipt closed by a line of dashes, as a cash register would print it.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: marel_receipt_program header body footer\n";
        return 2;
    }
    std::ifstream body(argv[2], std::ios::binary);
    if (!body) {
        std::cerr << "no body file " << argv[2] << "\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(body), std::istreambuf_iterator<char>()};
    std::ofstream trace("receipts.log", std::ios::binary | std::ios::app);
    trace << text << "----\r\n";
    return trace ? 0 : 1;
}
