// What broken inputs and misdirected outputs do to a run: each row gives the
// input, the exact message and status, and what may be left in the output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "gzip_util.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::TempDir;
using test::writeFile;

// Printed without a line end: a run that succeeds completes it with " done" and one that fails
// with a bare newline. It names the pair rec and lig, so rows that change -rec or run ZDOCK's
// structures spell out their own first line.
const std::string banner = "Computing rec and lig ...";
// One valid ATOM line with its line end, which rows cut or splice by column. Offsets 30, 38 and 46
// start the three 8-character coordinates, in columns 31-38, 39-46 and 47-54, so a replacement
// must be 8 characters wide. Cut to 40 characters, the line counts as ending at column 38: x is "
// 1.000" up to there, and columns 39 and 40 are the leading blanks of y.
const std::string atom = test::atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3);
const std::string dockHeader = "conf pos dist theta phi alpha beta gamma\n";

// A working set of inputs in in/: rec.pdb and lig.pdb (the example pair) and dock.txt.
struct Inputs {
    // Declared before in and out, whose initializers call it; members are initialized in this
    // order.
    TempDir dir;
    std::string in = dir.file("in"), out = dir.file("out");
    // The docking file holds conformation 1 alone. Slots run from 0 to the highest number, so a
    // plain run has two slots and writes files for both, which is what slots01 lists.
    Inputs() {
        test::fs::create_directories(in);
        test::fs::create_directories(out);
        test::fs::copy_file(OSTREL_EXAMPLES "/3hsy_A.pdb", in + "/rec.pdb");
        test::fs::copy_file(OSTREL_EXAMPLES "/3hsy_B.pdb", in + "/lig.pdb");
        writeFile(in + "/dock.txt", dockHeader + "1 0 35.329764 1.628332 0.612690 12.519467 9.304078 -265.413186\n");
    }
    // A complete command line for the plain run. Rows change it through setArg, append to it or
    // replace it whole, so an option listed here can be changed in place.
    std::vector<std::string> args() const {
        return {"-dockingFile", in + "/dock.txt", "-pdbDir", in, "-rec", "rec", "-lig", "lig", "-o", out};
    }
};

// Maps the path of each regular file under dir, subfolders included, to its whole content.
// Comparing two such maps shows a file that was added, removed, renamed or changed by a single
// byte.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const auto& entry : test::fs::recursive_directory_iterator(dir)) {
        // Skips what is not a regular file, such as the directory one row puts in place of
        // lig.pdb, which has no bytes to read.
        if (entry.is_regular_file()) all[entry.path().string()] = readFile(entry.path().string());
    }
    return all;
}

// Gives the same bytes for the same seed on every platform, since the standard fixes the output
// sequence of std::mt19937. A distribution would not do: its results may differ between libraries.
// One row quotes the bytes of seed 2 in its expected message, so changing the seed, the size or
// the mask changes that text.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// How standard error is compared with a row's text.
enum class Match {
    exact,
    prefix,  // the rest names something of the machine (its memory)
};

// One case of the table, initialized by position, so the order of the fields matters. The last two
// have defaults; a row that sets signal has to write match as well.
struct Row {
    const char* what;
    // Runs on fresh inputs and the default arguments, before the inputs are recorded. It may
    // rewrite files in both folders and change or replace the arguments.
    std::function<void(Inputs&, std::vector<std::string>&)> prepare;
    // In these rows 0 is a completed run, with or without a notice on standard error, 1 a bad
    // input or output place, and 2 a bad argument. A signal gives 128 plus its number: 143 for
    // SIGTERM (15), 130 for SIGINT (2).
    int status;
    std::string out;                 // standard output; "{in}" and "{out}" stand for the folders
    std::string err;                 // standard error, likewise
    // Compared as a whole list, order included, so the names are written in sorted order. A
    // directory counts as one name, without its content.
    std::vector<std::string> files;  // what the output folder holds afterwards
    Match match = Match::exact;
    // Not 0: the docking file is the pipe in/dock.fifo; this signal is sent once
    // the run opens it, then the docking file is written to it.
    int signal = 0;
};

// Fills in the folders of this row's Inputs, whose paths are known only once it exists. Every
// occurrence is replaced: the refusal to overwrite lig.pdb, for example, has "{in}" twice.
std::string expand(std::string text, const Inputs& s) {
    for (const auto& [key, value] : {std::pair{std::string("{in}"), s.in}, std::pair{std::string("{out}"), s.out}}) {
        // The search starts again from the front after each replacement, so it ends only because a
        // folder's path does not contain its own placeholder.
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
}

// Both files of slots 0 and 1. Slot 0 is written although the docking file has no conformation 0.
const std::vector<std::string> slots01 = {"rec-lig_lig_0_dockinter.txt", "rec-lig_lig_1_dockinter.txt",
                                          "rec-lig_rec_0_dockinter.txt", "rec-lig_rec_1_dockinter.txt"};
// What is left when slot 0 is the only slot, as with an empty docking file, and also when writing
// fails at the first file of slot 1, after slot 0 is complete.
const std::vector<std::string> slot0 = {"rec-lig_lig_0_dockinter.txt", "rec-lig_rec_0_dockinter.txt"};
// The files of slots01 plus the three that a run with -native adds: the funnel picture, the
// quality table and the report.
const std::vector<std::string> withQuality = {
    "rec-lig_funnel.svg",          "rec-lig_lig_0_dockinter.txt", "rec-lig_lig_1_dockinter.txt", "rec-lig_quality.tsv",
    "rec-lig_rec_0_dockinter.txt", "rec-lig_rec_1_dockinter.txt", "rec-lig_report.html"};

// Replaces the value after each occurrence of option. An option that is absent leaves args
// unchanged without any sign, so use this for options already there and insert for new ones. The
// bound i + 1 keeps an option in last place from being given a value past the end.
void setArg(std::vector<std::string>& args, const std::string& option, const std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) args[i + 1] = value;
    }
}

void appendDocking(Inputs& s, const std::string& lines) { writeFile(s.in + "/dock.txt", dockHeader + lines); }

// The scored example's native ligand, each ATOM line passed through edit
// (which may drop it by returning ""), written as in/native.pdb and given as -native.
template <typename Edit>
void nativeOf(Inputs& s, std::vector<std::string>& args, Edit edit) {
    std::istringstream in(readFile(OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb"));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        // Lines of other records go through unedited, so edit can count on the fixed columns of an
        // ATOM line, as resSeq does.
        if (line.rfind("ATOM", 0) == 0) line = edit(line);
        // getline removed the line end, so it is put back here. An empty line is left out, which
        // is how edit drops an atom.
        if (!line.empty()) text += line + "\n";
    }
    writeFile(s.in + "/native.pdb", text);
    args.insert(args.end(), {"-native", s.in + "/native.pdb"});
}

// Reads columns 23-26. std::stoi skips the leading blanks but throws when no number follows, so
// pass ATOM lines only.
int resSeq(const std::string& line) { return std::stoi(line.substr(22, 4)); }

// Renames residues 5 to 8, both ends included, in columns 18-20 and leaves their atoms and numbers
// alone. That makes four mismatches against the ligand: the refusal lists three of them and "1
// more". The new name has three letters too, so the later columns stay in place.
std::string alanineAt5To8(std::string line) {
    return resSeq(line) >= 5 && resSeq(line) <= 8 ? line.replace(17, 3, "ALA") : line;
}

// One CA atom per residue, at (0,0,0), (1,1,1) and so on. With a count below 5 it brings up the
// notice about missing CA atoms.
std::string caOnly(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += test::atomLine(i + 1, " CA ", "GLY", 'A', std::to_string(i + 1), i, i, i);
    return text;
}

// ZDOCK's run of 1CGI, its first three poses, with its structures as ZDOCK
// names them (NAME.pdb.ms), in in/; the arguments are extra alone.
void zdockRun(Inputs& s, std::vector<std::string>& args, std::vector<std::string> extra) {
    test::fs::copy_file(OSTREL_FIXTURES "/zdock/1CGI_first3.out", s.in + "/z.out");
    test::fs::copy_file(OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb", s.in + "/1CGI_r_u.pdb.ms");
    test::fs::copy_file(OSTREL_EXAMPLES "/zdock/1CGI_l_u.pdb", s.in + "/1CGI_l_u.pdb.ms");
    // Drops the default arguments, so unless extra gives them there is no -pdbDir, -rec or -lig,
    // and the run has to take the structures' names from the header of z.out and find them in its
    // folder.
    args = {"-zdock", s.in + "/z.out", "-o", s.out, "-format", "table"};
    args.insert(args.end(), extra.begin(), extra.end());
}

// 1AHW's structures (in/) with the first three poses of ZDOCK's run of case.
void structuresOf1AHW(Inputs& s, std::vector<std::string>& args, const std::string& zdockCase) {
    test::fs::copy_file(OSTREL_BM4 "/1AHW/1AHW_r_u.pdb.gz", s.in + "/1AHW_r_u.pdb.gz");
    test::fs::copy_file(OSTREL_BM4 "/1AHW/1AHW_l_u.pdb.gz", s.in + "/1AHW_l_u.pdb.gz");
    // The docking file is read from the fixtures, not from in/, so messages about it carry the
    // fixture path instead of "{in}". Because -rec and -lig are fixed to 1AHW, another zdockCase
    // gives a header that disagrees with the structures.
    args = {"-zdock",  std::string(OSTREL_FIXTURES "/zdock/") + zdockCase + "_first3.out",
            "-pdbDir", s.in,
            "-rec",    "1AHW_r_u",
            "-lig",    "1AHW_l_u",
            "-o",      s.out,
            "-format", "table"};
}

// The run stopped while it waits for its docking file: nothing written yet.
test::RunResult runSignalled(const Inputs& s, std::vector<std::string>& args, int signal) {
    // Stops a run at a known point by making its docking file a pipe, which the test controls from
    // the other end. It points -dockingFile of the caller's args at that pipe, so the option has
    // to be among them.
    const std::string fifo = s.in + "/dock.fifo";
    // Kept before the file is removed: it is sent through the pipe later and then written back.
    const std::string text = readFile(s.in + "/dock.txt");
    test::fs::remove(s.in + "/dock.txt");
    // If the pipe cannot be made the row still fails, since dock.txt is already gone and the
    // inputs differ from their snapshot.
    if (::mkfifo(fifo.c_str(), 0600) != 0) return {};
    setArg(args, "-dockingFile", fifo);
    // A folder of its own for the captured output, so that the row's folder still holds just in
    // and out when it is checked. It has to outlive finishOstrel, which reads from it.
    const TempDir capture;
    const pid_t pid = test::startOstrel(s.dir.str(), args, capture);
    // Opening a pipe for writing blocks until a reader opens it, and this is what times the
    // signal: it cannot arrive before the run has printed its banner and reached the docking file.
    // A row with a signal must therefore let the run get that far.
    const int fd = ::open(fifo.c_str(), O_WRONLY);  // once the run opens it
    ::kill(pid, signal);
    if (fd >= 0) {
        // The text follows the signal so that a pending read gets its data. A failed write is
        // recorded without leaving the function, because the pipe must still be closed and the run
        // collected.
        if (::write(fd, text.data(), text.size()) < 0) ADD_FAILURE() << "the pipe was closed";
        ::close(fd);
    }
    test::RunResult r = test::finishOstrel(pid, capture);
    test::fs::remove(fifo);
    writeFile(s.in + "/dock.txt", text);  // the inputs as they were
    return r;
}

// Runs every row in a fresh pair of folders and checks five things: status, both output streams,
// the files left in the output folder, the inputs unchanged, and nothing new beside the two
// folders. The checks are EXPECT, so a failing row does not keep the later ones from running.
TEST(BadInput, Table) {
    const std::string ok = " done\n";
    const std::string stop = banner + "\n";  // an error after the banner completes its line
    const std::vector<Row> rows = {
        {"the inputs as they are", [](Inputs&, auto&) {}, 0, banner + ok, "", slots01},
        {"missing receptor",
         [](Inputs&, auto& a) { setArg(a, "-rec", "nothere"); },
         1,
         "Computing nothere and lig ...\n",
         "No such file : {in}/nothere.pdb\n(nor nothere.pdb.gz, nothere.cif, nothere.cif.gz, nothere.mmcif, "
         "nothere.mmcif.gz, nothere.pdb.ms, nothere.ms or nothere)\n",
         {}},
        {"receptor named with its extension: that file, the name as given in the outputs",
         [](Inputs&, auto& a) { setArg(a, "-rec", "rec.pdb"); },
         0,
         "Computing rec.pdb and lig ... done\n",
         "",
         {"rec.pdb-lig_lig_0_dockinter.txt", "rec.pdb-lig_lig_1_dockinter.txt", "rec.pdb-lig_rec_0_dockinter.txt",
          "rec.pdb-lig_rec_1_dockinter.txt"}},
        {"missing docking file",
         [](Inputs& s, auto& a) { setArg(a, "-dockingFile", s.in + "/none.txt"); },
         1,
         stop,
         "No such file : {in}/none.txt\n",
         {}},
        {"docking file is a directory",
         [](Inputs& s, auto& a) { setArg(a, "-dockingFile", s.in); },
         1,
         stop,
         "Cannot read {in}: Is a directory\n",
         {}},
        // The structures are read beside the docking file with threads: still
        // the docking file's error, as in one thread, where it is read first.
        {"a bad docking file and an empty receptor, one thread: the docking file's error",
         [](Inputs& s, auto& a) {
             // This row and the next have two faults at once and differ in -p alone. The expected
             // message is the same, so which error is reported must not depend on which thread
             // finishes first.
             appendDocking(s, "-4 0 1 2 3 4 5 6\n");
             writeFile(s.in + "/rec.pdb", "");
             a.insert(a.end(), {"-p", "1"});
         },
         1,
         stop,
         "{in}/dock.txt:2: conformation number \"-4\" is negative\n",
         {}},
        {"the same with four threads",
         [](Inputs& s, auto& a) {
             appendDocking(s, "-4 0 1 2 3 4 5 6\n");
             writeFile(s.in + "/rec.pdb", "");
             a.insert(a.end(), {"-p", "4"});
         },
         1,
         stop,
         "{in}/dock.txt:2: conformation number \"-4\" is negative\n",
         {}},
        {"a docking file read in pieces, bad near its end, and a bad ligand: the docking file's error",
         [](Inputs& s, auto& a) {
             std::string lines;
             for (int i = 1; i <= 9000; ++i) {
                 lines += (i == 8500 ? std::string("1.5") : std::to_string(i)) + " 0 35.3 1.6 0.6 12.5 9.3 -265.4\n";
             }
             appendDocking(s, lines);
             // The first line is a valid atom, so the fault is the cut second line and not a file
             // without atoms.
             writeFile(s.in + "/lig.pdb", atom + atom.substr(0, 40) + "\n");
             a.insert(a.end(), {"-p", "4"});
         },
         1,
         stop,
         "{in}/dock.txt:8501: conformation number \"1.5\" is not a whole number\n",
         {}},
        {"an empty receptor and a ligand cut short: the receptor's error, in one thread or several",
         [](Inputs& s, auto&) {
             // Both structures are bad, and the receptor's error is the one expected. The next row
             // asks for the same with -p 1.
             writeFile(s.in + "/rec.pdb", "");
             writeFile(s.in + "/lig.pdb", atom + atom.substr(0, 40) + "\n");
         },
         1,
         stop,
         "{in}/rec.pdb: no ATOM records\n",
         {}},
        {"the same with one thread",
         [](Inputs& s, auto& a) {
             writeFile(s.in + "/rec.pdb", "");
             writeFile(s.in + "/lig.pdb", atom + atom.substr(0, 40) + "\n");
             a.insert(a.end(), {"-p", "1"});
         },
         1,
         stop,
         "{in}/rec.pdb: no ATOM records\n",
         {}},
        {"structure is a directory",
         [](Inputs& s, auto&) {
             // The file has to go first, since a directory cannot be created under a name already
             // taken by a file.
             test::fs::remove(s.in + "/lig.pdb");
             test::fs::create_directory(s.in + "/lig.pdb");
         },
         1,
         stop,
         "Cannot read {in}/lig.pdb: Is a directory\n",
         {}},
        {"empty receptor",
         [](Inputs& s, auto&) { writeFile(s.in + "/rec.pdb", ""); },
         1,
         stop,
         "{in}/rec.pdb: no ATOM records\n",
         {}},
        {"empty ligand",
         [](Inputs& s, auto&) { writeFile(s.in + "/lig.pdb", ""); },
         1,
         stop,
         "{in}/lig.pdb: no ATOM records\n",
         {}},
        {"only HETATM records",
         [](Inputs& s, auto&) {
             writeFile(s.in + "/lig.pdb", "HETATM    1  O   HOH A   1       1.000   1.000   1.000\n");
         },
         1,
         stop,
         "{in}/lig.pdb: no ATOM records\n",
         {}},
        {"empty docking file: slot 0 only", [](Inputs& s, auto&) { writeFile(s.in + "/dock.txt", ""); }, 0, banner + ok,
         "", slot0},
        {"binary garbage as a structure: no ATOM records",
         [](Inputs& s, auto&) { writeFile(s.in + "/lig.pdb", garbage(100000, 1)); },
         1,
         stop,
         "{in}/lig.pdb: no ATOM records\n",
         {}},
        {"binary garbage as docking file: a line that starts like a number, shown escaped",
         [](Inputs& s, auto&) { writeFile(s.in + "/dock.txt", garbage(100000, 2)); },
         1,
         stop,
         R"({in}/dock.txt:11: conformation number "3\xaf\x0f\xc2F\xa3\xb4e4Q\xbcB\x8a\xe9\xed\x80\xdd9U.\xeb\xce\x86!V\xd6C\xd9\x82g\xddm\x5c.\xfcin\x9b\x1d\xf3..." is not a whole number)"
         "\n",
         {}},
        {"a 10 MB remark line in a structure",
         [](Inputs& s, auto&) {
             // 10 << 20 is 10,485,760 characters on one line. The real structure follows it, so
             // the run must give its usual files.
             writeFile(s.in + "/rec.pdb", "REMARK " + std::string(10 << 20, 'x') + "\n" + readFile(s.in + "/rec.pdb"));
         },
         0, banner + ok, "", slots01},
        {"a 10 MB docking line: fields after the eighth are ignored",
         [](Inputs& s, auto&) {
             // The digits form one ninth field after the eight that are read, far too long to be
             // read as a number of any use; the row expects no notice about it.
             appendDocking(s, "1 0 35.3 1.6 0.6 12.5 9.3 -265.4 " + std::string(10 << 20, '7') + "\n");
         },
         0, banner + ok, "", slots01},
        {"ATOM line cut short",
         [](Inputs& s, auto&) { writeFile(s.in + "/lig.pdb", atom + atom.substr(0, 40) + "\n"); },
         1,
         stop,
         "{in}/lig.pdb:2: ATOM line ends at column 38, before its coordinates end at column 54\n",
         {}},
        {"NaN coordinate",
         [](Inputs& s, auto&) { writeFile(s.in + "/rec.pdb", atom.substr(0, 30) + "     nan" + atom.substr(38)); },
         1,
         stop,
         "{in}/rec.pdb:1: coordinate in columns 31-38 is not a finite number: \"     nan\"\n",
         {}},
        {"infinite coordinate",
         [](Inputs& s, auto&) { writeFile(s.in + "/rec.pdb", atom.substr(0, 46) + "     inf" + atom.substr(54)); },
         1,
         stop,
         "{in}/rec.pdb:1: coordinate in columns 47-54 is not a finite number: \"     inf\"\n",
         {}},
        {"coordinate overflow marker",
         [](Inputs& s, auto&) { writeFile(s.in + "/rec.pdb", atom.substr(0, 38) + "********" + atom.substr(46)); },
         1,
         stop,
         "{in}/rec.pdb:1: coordinate in columns 39-46 is not a number: \"********\"\n",
         {}},
        // Read by its content: an mmCIF file is mmCIF whatever its name.
        {"mmCIF saved as .pdb, its loop naming one column",
         [](Inputs& s, auto&) {
             // The data_ line makes this mmCIF in spite of the .pdb name. The loop declares one
             // column while its row has many values, so the missing coordinate column is what gets
             // reported.
             writeFile(s.in + "/rec.pdb",
                       "data_3HSY\nloop_\n_atom_site.group_PDB\n"
                       "ATOM   1    N N   . MET A 1 1 ? 27.340 24.430 2.614 1.00 9.67 ? 1 MET A N 1\n");
         },
         1,
         stop,
         "{in}/rec.pdb: _atom_site has no Cartn_x column\n",
         {}},
        {"mmCIF rows without their data_ line",
         [](Inputs& s, auto&) {
             // Without data_ the file is read as PDB. Its third line starts with ATOM, so it
             // passes for an atom record, and the text in columns 31-38 is "? 27.340", which is no
             // number.
             writeFile(s.in + "/rec.pdb",
                       "loop_\n_atom_site.group_PDB\n"
                       "ATOM   1    N N   . MET A 1 1 ? 27.340 24.430 2.614 1.00 9.67 ? 1 MET A N 1\n");
         },
         1,
         stop,
         "{in}/rec.pdb:3: coordinate in columns 31-38 is not a number: \"? 27.340\" (this looks like an mmCIF row, "
         "but the file does not start with the data_ line of mmCIF)\n",
         {}},
        {"byte-order marks before a structure and the docking file",
         [](Inputs& s, auto&) {
             // EF BB BF is the UTF-8 byte-order mark. It comes before the first record and the
             // header, and must change neither the files nor standard error.
             writeFile(s.in + "/lig.pdb", "\xEF\xBB\xBF" + readFile(s.in + "/lig.pdb"));
             writeFile(s.in + "/dock.txt", "\xEF\xBB\xBF" + readFile(s.in + "/dock.txt"));
         },
         0, banner + ok, "", slots01},
        {"a ligand with fewer than five CA atoms: named, run as before",
         [](Inputs& s, auto&) { writeFile(s.in + "/lig.pdb", caOnly(3)); }, 0, banner + ok,
         "{in}/lig.pdb: only 3 CA atoms, fewer than 5: the missing ones are taken at the origin, so the poses depend "
         "on where the file places the ligand\n",
         slots01},
        {"a ligand without CA atoms, found as lig.pdb.gz, for RMSD clustering: that file named",
         [](Inputs& s, auto& a) {
             // lig.pdb has to be removed because the search tries it before lig.pdb.gz. Both
             // messages must then name the compressed file that was really read.
             test::fs::remove(s.in + "/lig.pdb");
             // An N and a C atom make this a valid structure with no CA, so the run first gives
             // the notice about few CA atoms and then stops at the clustering, which needs one.
             writeFile(s.in + "/lig.pdb.gz", test::gzipped(test::atomLine(1, " N  ", "GLY", 'B', "   1 ", 0, 0, 0) +
                                                           test::atomLine(2, " C  ", "GLY", 'B', "   1 ", 1, 0, 0)));
             a.insert(a.end(), {"-cluster", "rmsd"});
         },
         1,
         stop,
         "{in}/lig.pdb.gz: only 0 CA atoms, fewer than 5: the missing ones are taken at the origin, so the poses "
         "depend on where the file places the ligand\n{in}/lig.pdb.gz: no CA atom, which RMSD clustering needs\n",
         {}},
        {"negative conformation number",
         [](Inputs& s, auto&) { appendDocking(s, "-4 0 1 2 3 4 5 6\n"); },
         1,
         stop,
         "{in}/dock.txt:2: conformation number \"-4\" is negative\n",
         {}},
        {"fractional conformation number",
         [](Inputs& s, auto&) { appendDocking(s, "1.5 0 1 2 3 4 5 6\n"); },
         1,
         stop,
         "{in}/dock.txt:2: conformation number \"1.5\" is not a whole number\n",
         {}},
        {"fewer than 8 fields",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 1 2 3 4\n"); },
         1,
         stop,
         "{in}/dock.txt:2: expected 8 numeric fields, found 6\n",
         {}},
        {"a distance that is not finite",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 nan 1.6 0.6 12.5 9.3 -265.4\n"); },
         1,
         stop,
         "{in}/dock.txt:2: distance in field 3 is not a finite number: \"nan\"\n",
         {}},
        {"an angle that is not finite",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 35.3 1.6 0.6 12.5 9.3 -inf\n"); },
         1,
         stop,
         "{in}/dock.txt:2: gamma in field 8 is not a finite number: \"-inf\"\n",
         {}},
        {"a header that reads as a conformation line: its conformation is lost",
         [](Inputs& s, auto&) {
             writeFile(s.in + "/dock.txt", "1 0 35.329764 1.628332 0.612690 12.519467 9.304078 -265.413186\n");
         },
         0, banner + ok, "{in}/dock.txt:1: read as the header, but it looks like a conformation line\n", slot0},
        {"repeated number: the later line replaces the earlier",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 900 1 1 0 0 0\n1 0 35.3 1.6 0.6 12.5 9.3 -265.4\n"); }, 0,
         banner + ok, "", slots01},
        {"footer followed by data",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 1 2 3 4 5 6\n# end\n2 0 1 2 3 4 5 6\n"); },
         1,
         stop,
         "{in}/dock.txt:3: not a conformation line, yet conformation lines follow (line 4)\n",
         {}},
        {"a trailing footer is fine", [](Inputs& s, auto&) { appendDocking(s, "1 0 1 2 3 4 5 6\n# end\n"); }, 0,
         banner + ok, "", slots01},
        {"slots that do not fit in memory",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 1 2 3 4 5 6\n2000000000 0 1 2 3 4 5 6\n"); },
         1,
         stop,
         "{in}/dock.txt:3: conformation number 2000000000 asks for 2000000001 slots",
         {},
         Match::prefix},
        {"missing output directory",
         [](Inputs& s, auto& a) { setArg(a, "-o", s.out + "/missing"); },
         1,
         stop,
         "Cannot write to {out}/missing: No such file or directory\n",
         {}},
        {"output place is a file",
         [](Inputs& s, auto& a) {
             // A plain file where a folder is needed. It must still be there afterwards, so it is
             // in the expected list.
             writeFile(s.out + "/plain", "keep");
             setArg(a, "-o", s.out + "/plain");
         },
         1,
         stop,
         "Cannot write to {out}/plain: Not a directory\n",
         {"plain"}},
        {"missing placed-ligand directory: found before any interface file",
         [](Inputs& s, auto& a) {
             // The folder is missing, yet the expected list is empty: the place for the placed
             // ligand has to be checked before the interface files are written.
             a.insert(a.end(), {"-outputPDB", s.out + "/nopdb"});
         },
         1,
         stop,
         "Cannot write to {out}/nopdb: No such file or directory\n",
         {}},
        {"a disk that fills up: the file being written goes, those before stay",
         [](Inputs& s, auto&) { test::fs::create_symlink("/dev/full", s.out + "/rec-lig_lig_1_dockinter.txt"); }, 1,
         stop, "write: {out}/rec-lig_lig_1_dockinter.txt: No space left on device\n", slot0},
        {"a disk that fills up under the table: the unfinished table goes too",
         [](Inputs& s, auto& a) {
             // Writing to /dev/full fails with "No space left on device", so a link under an
             // output's name makes just that file fail. The link is absent from the expected list,
             // so cleaning up removes the name in the output folder.
             test::fs::create_symlink("/dev/full", s.out + "/rec-lig_lig_1_dockinter.txt");
             a.insert(a.end(), {"-format", "both"});
         },
         1, stop, "write: {out}/rec-lig_lig_1_dockinter.txt: No space left on device\n", slot0},
        {"a disk that fills up under the table, written by one of two workers: the table goes",
         [](Inputs& s, auto& a) {
             // Here the table is the file that fails, with two workers. One error message is
             // expected, and nothing may be left.
             test::fs::create_symlink("/dev/full", s.out + "/rec-lig_interface.tsv");
             a.insert(a.end(), {"-format", "table", "-p", "2"});
         },
         1,
         stop,
         "write: {out}/rec-lig_interface.tsv: No space left on device\n",
         {}},
        {"a disk that fills up under the placed ligand: the interface files stay",
         [](Inputs& s, auto& a) {
             // The placed ligand fails in its own folder after the four interface files are
             // complete, so those stay, together with the folder the row made.
             test::fs::create_directory(s.out + "/pdb");
             test::fs::create_symlink("/dev/full", s.out + "/pdb/lig.pdb");
             a.insert(a.end(), {"-outputPDB", s.out + "/pdb"});
         },
         1,
         stop,
         "write: {out}/pdb/lig.pdb: No space left on device\n",
         {"pdb", "rec-lig_lig_0_dockinter.txt", "rec-lig_lig_1_dockinter.txt", "rec-lig_rec_0_dockinter.txt",
          "rec-lig_rec_1_dockinter.txt"}},
        {"a disk that fills up under the propensity picture: the finished table and files stay",
         [](Inputs& s, auto& a) {
             // The picture fails after the other propensity files are finished, so they and the
             // interface table stay, and only the picture's name disappears.
             test::fs::create_symlink("/dev/full", s.out + "/rec-lig_propensity.svg");
             a.insert(a.end(), {"-format", "table", "-propensity"});
         },
         1,
         stop,
         "write: {out}/rec-lig_propensity.svg: No space left on device\n",
         {"rec-lig_interface.tsv", "rec-lig_lig_propensity.pdb", "rec-lig_propensity.cxc", "rec-lig_propensity.pml",
          "rec-lig_propensity.tsv", "rec-lig_rec_propensity.pdb"}},
        {"a propensity file that cannot be created is named; the finished files stay",
         [](Inputs& s, auto& a) {
             // A directory under the picture's name makes opening fail, where the row before fails
             // in writing. The run did not create this directory, so it stays in the list.
             test::fs::create_directory(s.out + "/rec-lig_propensity.svg");
             a.insert(a.end(), {"-format", "table", "-propensity"});
         },
         1,
         stop,
         "fopen: {out}/rec-lig_propensity.svg: Is a directory\n",
         {"rec-lig_interface.tsv", "rec-lig_lig_propensity.pdb", "rec-lig_propensity.cxc", "rec-lig_propensity.pml",
          "rec-lig_propensity.svg", "rec-lig_propensity.tsv", "rec-lig_rec_propensity.pdb"}},
        {"placed ligand aimed at the input structure",
         [](Inputs& s, auto& a) {
             // The placed ligand is named after the ligand, so with the input folder as its target
             // it would land on in/lig.pdb. The run must refuse before it writes anything.
             a.push_back("-outputPDB");
             a.push_back(s.in);
         },
         1,
         stop,
         "Refusing to write the placed ligand to {in}/lig.pdb: it is the input file {in}/lig.pdb\n",
         {}},
        {"thread count out of range",
         [](Inputs&, auto& a) {
             // Checked before the banner, so standard output is empty. The same holds for the
             // other values that can be judged without reading a file.
             a.insert(a.end(), {"-p", "5000"});
         },
         2,
         "",
         "Thread count not valid: 5000 (at most 1024)\n",
         {}},
        {"pose out of range",
         [](Inputs&, auto& a) {
             // This can be judged only once the docking file is read, so the banner is already
             // out, yet the status is 2 as for other bad arguments. The highest number, 1, gives
             // slots 0 and 1, which puts 2 one past the end.
             a.insert(a.end(), {"-pose", "2"});
         },
         2,
         stop,
         "Conformation 2 is beyond the 2 slots of the docking file (0 to 1)\n",
         {}},
        {"cutoff out of range",
         [](Inputs&, auto& a) {
             // Just above the limit of 100, which is itself allowed.
             a.insert(a.end(), {"-cutoff", "101"});
         },
         2,
         "",
         "Contact distance not valid: 101 (a number above 0 and at most 100)\n",
         {}},
        {"cutoff in hexadecimal",
         [](Inputs&, auto& a) {
             // The C library's strtod reads "0x10" as 16, which would be within the range, so it
             // has to be refused for its form and not for its value.
             a.insert(a.end(), {"-cutoff", "0x10"});
         },
         2,
         "",
         "Contact distance not valid: 0x10 (a number above 0 and at most 100)\n",
         {}},
        {"range with trailing text",
         [](Inputs&, auto& a) {
             // The part before the x is a valid range, so the row makes sure that the whole text
             // is checked.
             a.insert(a.end(), {"-range", "1-5x"});
         },
         2,
         "",
         "Conformation range not valid: 1-5x (expected FIRST-LAST, FIRST <= LAST)\n",
         {}},
        {"a native renumbered by one: matched by sequence, not by number",
         [](Inputs& s, auto& a) {
             nativeOf(s, a, [](std::string line) {
                 char seq[16];
                 // "%4d" keeps the number right-aligned in its four columns, so the columns after
                 // it do not move.
                 std::snprintf(seq, sizeof seq, "%4d", resSeq(line) + 1);
                 return line.replace(22, 4, seq);
             });
         },
         0, banner + ok, "", withQuality},
        {"a native with four residues of other names: refused before any output",
         [](Inputs& s, auto& a) { nativeOf(s, a, alanineAt5To8); },
         1,
         stop,
         "{in}/native.pdb: chain B, aligned with chain B of the ligand: 4 aligned residues have other names than the "
         "ligand's, more than -allowedMismatches 0 allows: ligand SER 5 with native ALA 5, ligand ILE 6 with native "
         "ALA 6, ligand GLN 7 with native ALA 7, and 1 more\n",
         {}},
        {"the same native with -allowedMismatches 4",
         [](Inputs& s, auto& a) {
             // Exactly as many mismatches as are allowed: the limit counts as allowed, since the
             // refusal speaks of more than it.
             nativeOf(s, a, alanineAt5To8);
             a.insert(a.end(), {"-allowedMismatches", "4"});
         },
         0, banner + ok, "", withQuality},
        {"a native whose two chains are not the ligand's",
         [](Inputs& s, auto& a) {
             // Splits the one chain into X below residue 100 and Y from there on. Two chains are
             // needed: the message shows that different letters are a problem only when the two
             // sides are not one chain each.
             nativeOf(s, a, [](std::string line) { return line.replace(21, 1, resSeq(line) < 100 ? "X" : "Y"); });
         },
         1,
         stop,
         "{in}/native.pdb: its chains (X, Y) do not hold the chains of the ligand {in}/lig.pdb (B), and the two are "
         "not one chain each: give the native the ligand's chain letters\n",
         {}},
        {"a native of the backbone only: under 90 % of the ligand matched, named after the run",
         [](Inputs& s, auto& a) {
             nativeOf(s, a, [](const std::string& line) {
                 const std::string name = line.substr(12, 4);
                 // The names are compared with their blanks, as they stand in columns 13-16.
                 // Returning "" drops the other atoms, which leaves 1504 of 2981, about 50 % and
                 // so under the 90 % that brings up the notice.
                 return name == " N  " || name == " CA " || name == " C  " || name == " O  " ? line : std::string();
             });
         },
         0, banner + ok,
         "{in}/native.pdb: only 1504 of the 2981 heavy atoms of the ligand match an atom of the native ligand (under "
         "90 %): the measures use those alone\n",
         withQuality},
        {"a native that is an earlier run's best pose, in -o again: refused, not written over",
         [](Inputs& s, auto& a) {
             // Puts the native under the very name that the run gives its own best pose, so input
             // and output are the same file. It must be the only file in the folder afterwards.
             writeFile(s.out + "/rec-lig_best_pose.pdb", readFile(OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb"));
             a.insert(a.end(), {"-native", s.out + "/rec-lig_best_pose.pdb", "-propensity"});
         },
         1,
         stop,
         "Refusing to write the best pose to {out}/rec-lig_best_pose.pdb: it is the input file "
         "{out}/rec-lig_best_pose.pdb\n",
         {"rec-lig_best_pose.pdb"}},
        {"allowed mismatches below 0",
         [](Inputs&, auto& a) {
             // The value starts with a dash like an option, but it is taken as the value of
             // -allowedMismatches and refused for its range.
             a.insert(a.end(), {"-allowedMismatches", "-1"});
         },
         2,
         "",
         "Allowed mismatches not valid: -1 (a whole number, 0 or more)\n",
         {}},
        {"a misspelt option: refused before anything is read or written",
         [](Inputs&, auto& a) {
             a.insert(a.end(), {"-cutof", "5"});
         },
         2,
         "",
         "Unknown option -cutof (did you mean -cutoff?)\n",
         {}},
        {"a misspelt flag, after the run's options",
         [](Inputs&, auto& a) { a.push_back("-propensty"); },
         2,
         "",
         "Unknown option -propensty (did you mean -propensity?)\n",
         {}},
        {"a docking file whose last line has no line end: named, the run goes on",
         [](Inputs& s, auto&) { appendDocking(s, "1 0 35.329764 1.628332 0.612690 12.519467 9.304078 -26"); }, 0,
         banner + ok, "{in}/dock.txt:2: the last line has no line end; the file may be cut\n", slots01},
        {"fcc clustering of fewer poses than the smallest cluster: named",
         [](Inputs&, auto& a) {
             // -pose 1 leaves one conformation, below the minimum of 4. The run still succeeds and
             // writes the cluster table and the report, with interface files for slot 1 alone.
             a.insert(a.end(), {"-pose", "1", "-cluster", "fcc"});
         },
         0,
         banner + ok,
         "Clustering 1 conformation, fewer than the smallest cluster (-minSize 4): no cluster can form\n",
         {"rec-lig_clusters.tsv", "rec-lig_lig_1_dockinter.txt", "rec-lig_rec_1_dockinter.txt", "rec-lig_report.html"}},
        {"an mmCIF receptor with a second data block: the first block's atoms",
         [](Inputs& s, auto&) {
             // rec.pdb would be found before rec.cif, so it has to go. The two files joined give
             // two data blocks, of which the second must be left unused.
             test::fs::remove(s.in + "/rec.pdb");
             writeFile(s.in + "/rec.cif",
                       readFile(OSTREL_FIXTURES "/mmcif/3hsy_A.cif") + readFile(OSTREL_FIXTURES "/mmcif/3hsy_B.cif"));
         },
         0, banner + ok, "", slots01},
        {"ZDOCK's file alone: the header names the structures, NAME.pdb.ms beside it",
         [](Inputs& s, auto& a) { zdockRun(s, a, {}); },
         0,
         "Computing 1CGI_r_u and 1CGI_l_u ... done\n",
         "",
         {"1CGI_r_u-1CGI_l_u_interface.tsv"}},
        {"ZDOCK's structures named by their whole file names: nothing said against them",
         [](Inputs& s, auto& a) {
             // The output is named with the names as given, extensions included.
             zdockRun(s, a, {"-pdbDir", s.in, "-rec", "1CGI_r_u.pdb.ms", "-lig", "1CGI_l_u.pdb.ms"});
         },
         0,
         "Computing 1CGI_r_u.pdb.ms and 1CGI_l_u.pdb.ms ... done\n",
         "",
         {"1CGI_r_u.pdb.ms-1CGI_l_u.pdb.ms_interface.tsv"}},
        {"ZDOCK's file with its own case's structures",
         [](Inputs& s, auto& a) { structuresOf1AHW(s, a, "1AHW"); },
         0,
         "Computing 1AHW_r_u and 1AHW_l_u ... done\n",
         "",
         {"1AHW_r_u-1AHW_l_u_interface.tsv"}},
        {"another case's ZDOCK file: refused, both centres named",
         [](Inputs& s, auto& a) { structuresOf1AHW(s, a, "2SIC"); },
         1,
         "Computing 1AHW_r_u and 1AHW_l_u ...\n",
         OSTREL_FIXTURES
         "/zdock/2SIC_first3.out:3: ZDOCK's receptor was \"2SIC_r_u.pdb.ms\", this run's -rec is "
         "1AHW_r_u; going on\n" OSTREL_FIXTURES "/zdock/2SIC_first3.out:4: ZDOCK's ligand was \"2SIC_l_u.pdb.ms\", "
         "this run's -lig is 1AHW_l_u; going on\n" OSTREL_FIXTURES "/zdock/2SIC_first3.out:3: ZDOCK's receptor was "
         "centred at (19.064, 35.817, 21.241), but the atoms of {in}/1AHW_r_u.pdb.gz are centred at (6.2195, "
         "12.2765, 21.9815) (the middle of their box, as ZDOCK takes it): not the receptor these poses were docked "
         "to\n",
         {}},
        {"a ZDOCK file cut inside its last score: named, the run goes on",
         [](Inputs& s, auto& a) {
             // Has to come first: it puts the complete z.out in place, which is then cut.
             zdockRun(s, a, {});
             const std::string text = readFile(s.in + "/z.out");
             writeFile(s.in + "/z.out", text.substr(0, text.size() - 7));
         },
         0,
         "Computing 1CGI_r_u and 1CGI_l_u ... done\n",
         "{in}/z.out:7: the last line has no line end; the file may be cut\n",
         {"1CGI_r_u-1CGI_l_u_interface.tsv"}},
        {"SIGTERM while the docking file is read: status 143, nothing written",
         [](Inputs&, auto&) {},
         143,
         stop,
         "Interrupted by SIGTERM: 0 files of this run left complete in {out}, no file left cut\n",
         {},
         Match::exact,
         SIGTERM},
        {"SIGINT over an earlier run's files: they stay as they were",
         [](Inputs& s, auto& a) {
             // An earlier table under the name this run would use. Stopping the run must not
             // remove it in cleaning up, and the message counts 0 files as this run's.
             writeFile(s.out + "/rec-lig_interface.tsv", "an earlier table\n");
             a.insert(a.end(), {"-format", "table"});
         },
         130,
         stop,
         "Interrupted by SIGINT: 0 files of this run left complete in {out}, no file left cut\n",
         {"rec-lig_interface.tsv"},
         Match::exact,
         SIGINT},
        {"a rerun beside an earlier run's files of the pair: counted, named",
         [](Inputs& s, auto&) {
             // Of these four files two are counted: slot 7 and the cluster file carry this pair's
             // prefix, but the run does not write them. The slot 1 file is written again, and the
             // last belongs to another pair.
             writeFile(s.out + "/rec-lig_lig_7_dockinter.txt", "");
             writeFile(s.out + "/rec-lig_cluster_14.pdb", "");
             writeFile(s.out + "/rec-lig_rec_1_dockinter.txt", "an earlier run's, written again\n");
             writeFile(s.out + "/other-lig_rec_1_dockinter.txt", "another pair's\n");
         },
         0,
         banner + ok,
         "In {out}, 2 files of rec-lig are not this run's (rec-lig_cluster_14.pdb and rec-lig_lig_7_dockinter.txt): an "
         "earlier run's?\n",
         {"other-lig_rec_1_dockinter.txt", "rec-lig_cluster_14.pdb", "rec-lig_lig_0_dockinter.txt",
          "rec-lig_lig_1_dockinter.txt", "rec-lig_lig_7_dockinter.txt", "rec-lig_rec_0_dockinter.txt",
          "rec-lig_rec_1_dockinter.txt"}},
        {"-models of more than 1,000 poses without -nbModels: refused before anything is written",
         [](Inputs& s, auto& a) {
             // Replaces all arguments. The range 1-1001 holds 1001 conformations, one more than
             // may be written without -nbModels, so this tests the limit at its edge.
             a = {"-zdock",  OSTREL_EXAMPLES "/zdock/1CGI.zd3.0.2.fg.fixed.out",
                  "-o",      s.out,
                  "-range",  "1-1001",
                  "-models", s.out};
         },
         2,
         "Computing 1CGI_r_u and 1CGI_l_u ...\n",
         "In the models, columns 55-80 of " OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb and " OSTREL_EXAMPLES
         "/zdock/1CGI_l_u.pdb do not read as PDB values (ZDOCK's atom types, say): written as occupancy 1.00, "
         "temperature factor 0.00 and the element of the atom name\nOption -models would write 1001 models, one "
         "per counted conformation: give -nbModels 1001 to write them all, or -nbModels N for the N best, or "
         "-cluster\n",
         {}},
        {"models of ZDOCK's marked structures: their columns 55-80 replaced, said once",
         [](Inputs& s, auto& a) {
             // One pose of three, so there is one model file next to the combined one. The notice
             // names both structures in a single message.
             zdockRun(s, a, {"-models", s.out, "-pose", "2"});
         },
         0,
         "Computing 1CGI_r_u and 1CGI_l_u ... done\n",
         "In the models, columns 55-80 of {in}/1CGI_r_u.pdb.ms and {in}/1CGI_l_u.pdb.ms do not read as PDB values "
         "(ZDOCK's atom types, say): written as occupancy 1.00, temperature factor 0.00 and the element of the atom "
         "name\n",
         {"1CGI_r_u-1CGI_l_u_2.pdb", "1CGI_r_u-1CGI_l_u_interface.tsv", "1CGI_r_u-1CGI_l_u_models.pdb"}},
        {"a word is passed over, named", [](Inputs&, auto& a) { a.push_back("extra"); }, 0, banner + ok,
         "Ignoring unknown argument extra\n", slots01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // New folders for each row, so that no row sees files left by another.
        Inputs s;
        std::vector<std::string> args = s.args();
        // Before the snapshot, because what a row does to its inputs is part of the starting
        // state.
        row.prepare(s, args);
        const auto inputs = snapshot(s.in);
        const test::RunResult r = row.signal == 0 ? runOstrel(s.dir.str(), args) : runSignalled(s, args, row.signal);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, expand(row.out, s));
        const std::string err = expand(row.err, s);
        switch (row.match) {
            case Match::exact:
                EXPECT_EQ(r.err, err);
                break;
            case Match::prefix:
                // rfind from position 0 can match only at the start, so this tests for a prefix.
                // The full text is printed on failure, as the comparison alone shows just a
                // position.
                EXPECT_EQ(r.err.rfind(err, 0), 0u) << r.err;
                break;
        }
        // The list must match exactly, so an unfinished or temporary file left behind fails the
        // row as much as a missing one.
        EXPECT_EQ(test::listDir(s.out), row.files);
        EXPECT_EQ(snapshot(s.in), inputs);  // no input is ever changed
        // Catches files written outside the output folder, next to in and out.
        EXPECT_EQ(test::listDir(s.dir.str()), (std::vector<std::string>{"in", "out"}));
    }
}

}  // namespace
}  // namespace ostrel
