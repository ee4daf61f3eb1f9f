/*
 * Holds the scoring constants as compile-time arrays and hands them out as read-only views, or,
 * for the residue contact energies, one value at a time. Nothing is copied or built at run time,
 * so the accessors can be called in any order and their views stay valid for the whole program.
 * The tables refer to each other by plain values: an Amber row names a Lennard-Jones type, and a
 * solvation row holds a position in the parameter list. Those links are not checked here, so a
 * changed row must be kept in step with the table it points into.
 */
#include "score/parameter_tables.h"

namespace ostrel {

namespace {

// Amber ff94 (Cornell et al. 1995) via pdb2pqr's AMBER.DAT, hydrogens folded
// into their heavy atoms (H into N, HA into CA, HB* into CB, HG1 into OG1, ...).
constexpr AmberAtom amberTable[] = {
    {"ALA", "N", -0.1438f, "N"},    {"ALA", "CA", 0.1160f, "CT"},   {"ALA", "CB", -0.0016f, "CT"},
    {"ALA", "C", 0.5973f, "C"},     {"ALA", "O", -0.5679f, "O"},    {"ARG", "N", -0.0732f, "N"},
    {"ARG", "CA", -0.1077f, "CT"},  {"ARG", "CB", 0.0647f, "CT"},   {"ARG", "CG", 0.0960f, "CT"},
    {"ARG", "CD", 0.1860f, "CT"},   {"ARG", "NE", -0.1839f, "N2"},  {"ARG", "CZ", 0.8076f, "CA"},
    {"ARG", "NH1", 0.0329f, "N2"},  {"ARG", "NH2", 0.0329f, "N2"},  {"ARG", "C", 0.7341f, "C"},
    {"ARG", "O", -0.5894f, "O"},    {"ASN", "N", -0.1438f, "N"},    {"ASN", "CA", 0.1191f, "CT"},
    {"ASN", "CB", -0.0447f, "CT"},  {"ASN", "CG", 0.7130f, "C"},    {"ASN", "OD1", -0.5931f, "O"},
    {"ASN", "ND2", -0.0799f, "N"},  {"ASN", "C", 0.5973f, "C"},     {"ASN", "O", -0.5679f, "O"},
    {"ASP", "N", -0.2227f, "N"},    {"ASP", "CA", 0.1261f, "CT"},   {"ASP", "CB", -0.0547f, "CT"},
    {"ASP", "CG", 0.7994f, "C"},    {"ASP", "OD1", -0.8014f, "O2"}, {"ASP", "OD2", -0.8014f, "O2"},
    {"ASP", "C", 0.5366f, "C"},     {"ASP", "O", -0.5819f, "O"},    {"CYS", "N", -0.1438f, "N"},
    {"CYS", "CA", 0.1337f, "CT"},   {"CYS", "CB", 0.0993f, "CT"},   {"CYS", "SG", -0.1186f, "SH"},
    {"CYS", "C", 0.5973f, "C"},     {"CYS", "O", -0.5679f, "O"},    {"GLN", "N", -0.1438f, "N"},
    {"GLN", "CA", 0.0819f, "CT"},   {"GLN", "CB", 0.0306f, "CT"},   {"GLN", "CG", 0.0059f, "CT"},
    {"GLN", "CD", 0.6951f, "C"},    {"GLN", "OE1", -0.6086f, "O"},  {"GLN", "NE2", -0.0905f, "N"},
    {"GLN", "C", 0.5973f, "C"},     {"GLN", "O", -0.5679f, "O"},    {"GLU", "N", -0.2227f, "N"},
    {"GLU", "CA", 0.1502f, "CT"},   {"GLU", "CB", 0.0214f, "CT"},   {"GLU", "CG", -0.0714f, "CT"},
    {"GLU", "CD", 0.8054f, "C"},    {"GLU", "OE1", -0.8188f, "O2"}, {"GLU", "OE2", -0.8188f, "O2"},
    {"GLU", "C", 0.5366f, "C"},     {"GLU", "O", -0.5819f, "O"},    {"GLY", "N", -0.1438f, "N"},
    {"GLY", "CA", 0.1144f, "CT"},   {"GLY", "C", 0.5973f, "C"},     {"GLY", "O", -0.5679f, "O"},
    {"HIS", "N", -0.1438f, "N"},    {"HIS", "CA", 0.1069f, "CT"},   {"HIS", "CB", 0.0342f, "CT"},
    {"HIS", "CG", -0.0266f, "CC"},  {"HIS", "ND1", -0.0162f, "NA"}, {"HIS", "CE1", 0.3449f, "CR"},
    {"HIS", "NE2", -0.5727f, "NB"}, {"HIS", "CD2", 0.2439f, "CV"},  {"HIS", "C", 0.5973f, "C"},
    {"HIS", "O", -0.5679f, "O"},    {"ILE", "N", -0.1438f, "N"},    {"ILE", "CA", 0.0272f, "CT"},
    {"ILE", "CB", 0.1490f, "CT"},   {"ILE", "CG2", -0.0558f, "CT"}, {"ILE", "CG1", 0.0042f, "CT"},
    {"ILE", "CD1", -0.0102f, "CT"}, {"ILE", "C", 0.5973f, "C"},     {"ILE", "O", -0.5679f, "O"},
    {"LEU", "N", -0.1438f, "N"},    {"LEU", "CA", 0.0404f, "CT"},   {"LEU", "CB", -0.0188f, "CT"},
    {"LEU", "CG", 0.3170f, "CT"},   {"LEU", "CD1", -0.1121f, "CT"}, {"LEU", "CD2", -0.1121f, "CT"},
    {"LEU", "C", 0.5973f, "C"},     {"LEU", "O", -0.5679f, "O"},    {"LYS", "N", -0.0732f, "N"},
    {"LYS", "CA", -0.0974f, "CT"},  {"LYS", "CB", 0.0630f, "CT"},   {"LYS", "CG", 0.0393f, "CT"},
    {"LYS", "CD", 0.0763f, "CT"},   {"LYS", "CE", 0.2127f, "CT"},   {"LYS", "NZ", 0.6346f, "N3"},
    {"LYS", "C", 0.7341f, "C"},     {"LYS", "O", -0.5894f, "O"},    {"MET", "N", -0.1438f, "N"},
    {"MET", "CA", 0.0643f, "CT"},   {"MET", "CB", 0.0824f, "CT"},   {"MET", "CG", 0.0898f, "CT"},
    {"MET", "SD", -0.2737f, "S"},   {"MET", "CE", 0.1516f, "CT"},   {"MET", "C", 0.5973f, "C"},
    {"MET", "O", -0.5679f, "O"},    {"PHE", "N", -0.1438f, "N"},    {"PHE", "CA", 0.0954f, "CT"},
    {"PHE", "CB", 0.0247f, "CT"},   {"PHE", "CG", 0.0118f, "CA"},   {"PHE", "CD1", 0.0074f, "CA"},
    {"PHE", "CE1", -0.0274f, "CA"}, {"PHE", "CZ", 0.0225f, "CA"},   {"PHE", "CE2", -0.0274f, "CA"},
    {"PHE", "CD2", 0.0074f, "CA"},  {"PHE", "C", 0.5973f, "C"},     {"PHE", "O", -0.5679f, "O"},
    {"PRO", "N", -0.2548f, "N"},    {"PRO", "CD", 0.0974f, "CT"},   {"PRO", "CG", 0.0615f, "CT"},
    {"PRO", "CB", 0.0436f, "CT"},   {"PRO", "CA", 0.0375f, "CT"},   {"PRO", "C", 0.5896f, "C"},
    {"PRO", "O", -0.5748f, "O"},    {"SER", "N", -0.1438f, "N"},    {"SER", "CA", 0.0594f, "CT"},
    {"SER", "CB", 0.2821f, "CT"},   {"SER", "OG", -0.2271f, "OH"},  {"SER", "C", 0.5973f, "C"},
    {"SER", "O", -0.5679f, "O"},    {"THR", "N", -0.1438f, "N"},    {"THR", "CA", 0.0618f, "CT"},
    {"THR", "CB", 0.3697f, "CT"},   {"THR", "CG2", -0.0512f, "CT"}, {"THR", "OG1", -0.2659f, "OH"},
    {"THR", "C", 0.5973f, "C"},     {"THR", "O", -0.5679f, "O"},    {"TRP", "N", -0.1438f, "N"},
    {"TRP", "CA", 0.0848f, "CT"},   {"TRP", "CB", 0.0628f, "CT"},   {"TRP", "CG", -0.1415f, "C*"},
    {"TRP", "CD1", 0.0424f, "CW"},  {"TRP", "NE1", -0.0006f, "NA"}, {"TRP", "CE2", 0.1380f, "CN"},
    {"TRP", "CZ2", -0.1029f, "CA"}, {"TRP", "CH2", 0.0283f, "CA"},  {"TRP", "CZ3", -0.0525f, "CA"},
    {"TRP", "CE3", -0.0687f, "CA"}, {"TRP", "CD2", 0.1243f, "CB"},  {"TRP", "C", 0.5973f, "C"},
    {"TRP", "O", -0.5679f, "O"},    {"TYR", "N", -0.1438f, "N"},    {"TYR", "CA", 0.0862f, "CT"},
    {"TYR", "CB", 0.0438f, "CT"},   {"TYR", "CG", -0.0011f, "CA"},  {"TYR", "CD1", -0.0207f, "CA"},
    {"TYR", "CE1", -0.0685f, "CA"}, {"TYR", "CZ", 0.3226f, "C"},    {"TYR", "OH", -0.1587f, "OH"},
    {"TYR", "CE2", -0.0685f, "CA"}, {"TYR", "CD2", -0.0207f, "CA"}, {"TYR", "C", 0.5973f, "C"},
    {"TYR", "O", -0.5679f, "O"},    {"VAL", "N", -0.1438f, "N"},    {"VAL", "CA", 0.0094f, "CT"},
    {"VAL", "CB", 0.2688f, "CT"},   {"VAL", "CG1", -0.0819f, "CT"}, {"VAL", "CG2", -0.0819f, "CT"},
    {"VAL", "C", 0.5973f, "C"},     {"VAL", "O", -0.5679f, "O"},
};

// Amber parm94 (Cornell et al. 1995): R* and epsilon of the heavy-atom types,
// as pdb2pqr's AMBER.DAT (radii) and lightdock's pyDock port (data/vdw.py) list them.
constexpr AmberLennardJones ljTable[] = {
    {"C", 1.908f, 0.086f},  {"CA", 1.908f, 0.086f},  {"CB", 1.908f, 0.086f},  {"CC", 1.908f, 0.086f},
    {"CN", 1.908f, 0.086f}, {"CR", 1.908f, 0.086f},  {"CT", 1.908f, 0.1094f}, {"CV", 1.908f, 0.086f},
    {"CW", 1.908f, 0.086f}, {"C*", 1.908f, 0.086f},  {"N", 1.824f, 0.17f},    {"N2", 1.824f, 0.17f},
    {"N3", 1.875f, 0.17f},  {"NA", 1.824f, 0.17f},   {"NB", 1.824f, 0.17f},   {"O", 1.6612f, 0.21f},
    {"O2", 1.6612f, 0.21f}, {"OH", 1.721f, 0.2104f}, {"S", 2.0f, 0.25f},      {"SH", 2.0f, 0.25f},
};

// NACCESS radii (Chothia 1976) by FreeSASA's naccess.config classes:
// C_ALI 1.87, C_CAR 1.76, N_AMN 1.50, N_AMD 1.65, O 1.40, S 1.85, SE 1.80.
constexpr NaccessAtom naccessTable[] = {
    {"ANY", "C", 1.76f},   {"ANY", "O", 1.40f},   {"ANY", "CA", 1.87f},  {"ANY", "N", 1.65f},   {"ANY", "CB", 1.87f},
    {"ANY", "OXT", 1.40f}, {"ARG", "CG", 1.87f},  {"ARG", "CD", 1.87f},  {"ARG", "NE", 1.65f},  {"ARG", "CZ", 1.76f},
    {"ARG", "NH1", 1.65f}, {"ARG", "NH2", 1.65f}, {"ASN", "CG", 1.76f},  {"ASN", "OD1", 1.40f}, {"ASN", "ND2", 1.65f},
    {"ASP", "CG", 1.76f},  {"ASP", "OD1", 1.40f}, {"ASP", "OD2", 1.40f}, {"CYS", "SG", 1.85f},  {"GLN", "CG", 1.87f},
    {"GLN", "CD", 1.76f},  {"GLN", "OE1", 1.40f}, {"GLN", "NE2", 1.65f}, {"GLU", "CG", 1.87f},  {"GLU", "CD", 1.76f},
    {"GLU", "OE1", 1.40f}, {"GLU", "OE2", 1.40f}, {"HIS", "CG", 1.76f},  {"HIS", "ND1", 1.65f}, {"HIS", "CD2", 1.76f},
    {"HIS", "NE2", 1.65f}, {"HIS", "CE1", 1.76f}, {"ILE", "CG1", 1.87f}, {"ILE", "CG2", 1.87f}, {"ILE", "CD1", 1.87f},
    {"LEU", "CG", 1.87f},  {"LEU", "CD1", 1.87f}, {"LEU", "CD2", 1.87f}, {"LYS", "CG", 1.87f},  {"LYS", "CD", 1.87f},
    {"LYS", "CE", 1.87f},  {"LYS", "NZ", 1.50f},  {"MET", "CG", 1.87f},  {"MET", "SD", 1.85f},  {"MET", "CE", 1.87f},
    {"PHE", "CG", 1.76f},  {"PHE", "CD1", 1.76f}, {"PHE", "CD2", 1.76f}, {"PHE", "CE1", 1.76f}, {"PHE", "CE2", 1.76f},
    {"PHE", "CZ", 1.76f},  {"PRO", "CG", 1.87f},  {"PRO", "CD", 1.87f},  {"SER", "OG", 1.40f},  {"THR", "OG1", 1.40f},
    {"THR", "CG2", 1.87f}, {"TRP", "CG", 1.76f},  {"TRP", "CD1", 1.76f}, {"TRP", "CD2", 1.76f}, {"TRP", "NE1", 1.65f},
    {"TRP", "CE2", 1.76f}, {"TRP", "CE3", 1.76f}, {"TRP", "CZ2", 1.76f}, {"TRP", "CZ3", 1.76f}, {"TRP", "CH2", 1.76f},
    {"TYR", "CG", 1.76f},  {"TYR", "CD1", 1.76f}, {"TYR", "CD2", 1.76f}, {"TYR", "CE1", 1.76f}, {"TYR", "CE2", 1.76f},
    {"TYR", "CZ", 1.76f},  {"TYR", "OH", 1.40f},  {"VAL", "CG1", 1.87f}, {"VAL", "CG2", 1.87f},
};

// pyDock's solvation classes (Fernández-Recio et al. 2004, lightdock's
// data/solvation.py): the backbone's for every residue, OXT as pyDock takes it
// (as ASP OD1), then the side chains.
constexpr SolvationAtom solvationTable[] = {
    {"ANY", "N", 3},   {"ANY", "CA", 1},  {"ANY", "C", 1},   {"ANY", "O", 7},   {"ANY", "CB", 1},  {"ANY", "OXT", 8},
    {"ARG", "CG", 1},  {"ARG", "CD", 1},  {"ARG", "NE", 3},  {"ARG", "CZ", 1},  {"ARG", "NH1", 5}, {"ARG", "NH2", 5},
    {"ASN", "CG", 1},  {"ASN", "OD1", 7}, {"ASN", "ND2", 3}, {"ASP", "CG", 1},  {"ASP", "OD1", 8}, {"ASP", "OD2", 8},
    {"CYS", "SG", 9},  {"GLN", "CG", 1},  {"GLN", "CD", 1},  {"GLN", "OE1", 7}, {"GLN", "NE2", 3}, {"GLU", "CG", 1},
    {"GLU", "CD", 1},  {"GLU", "OE1", 8}, {"GLU", "OE2", 8}, {"HIS", "CG", 2},  {"HIS", "ND1", 4}, {"HIS", "CD2", 2},
    {"HIS", "CE1", 2}, {"HIS", "NE2", 4}, {"ILE", "CG1", 1}, {"ILE", "CG2", 1}, {"ILE", "CD1", 1}, {"LEU", "CG", 1},
    {"LEU", "CD1", 1}, {"LEU", "CD2", 1}, {"LYS", "CG", 1},  {"LYS", "CD", 1},  {"LYS", "CE", 1},  {"LYS", "NZ", 4},
    {"MET", "CG", 1},  {"MET", "SD", 10}, {"MET", "CE", 1},  {"PHE", "CG", 2},  {"PHE", "CD1", 2}, {"PHE", "CD2", 2},
    {"PHE", "CE1", 2}, {"PHE", "CE2", 2}, {"PHE", "CZ", 2},  {"PRO", "CG", 1},  {"PRO", "CD", 1},  {"SER", "OG", 6},
    {"THR", "OG1", 6}, {"THR", "CG2", 1}, {"TRP", "CG", 2},  {"TRP", "CD1", 2}, {"TRP", "CD2", 2}, {"TRP", "NE1", 3},
    {"TRP", "CE2", 2}, {"TRP", "CE3", 2}, {"TRP", "CZ2", 2}, {"TRP", "CZ3", 2}, {"TRP", "CH2", 2}, {"TYR", "CG", 2},
    {"TYR", "CD1", 2}, {"TYR", "CD2", 2}, {"TYR", "CE1", 2}, {"TYR", "CE2", 2}, {"TYR", "CZ", 2},  {"TYR", "OH", 6},
    {"VAL", "CG1", 1}, {"VAL", "CG2", 1},
};

// pyDock's atomic solvation parameters per class, kcal/(mol·Å²) (asp_type_charges).
constexpr float solvationValues[] = {0.0f,      0.01918f,  0.1108f,   -0.0391f, -0.12604f, -0.06256f,
                                     -0.04255f, -0.03128f, -0.06877f, 0.02576f, 0.00506f};

// Miyazawa and Jernigan 1996, Table III, e_ij (RT units), in mjResidues order.
constexpr float mjTable[20][20] = {
    {-5.44f, -4.99f, -5.80f, -5.50f, -5.83f, -4.96f, -4.95f, -4.16f, -3.57f, -3.16f,
     -3.11f, -2.86f, -2.59f, -2.85f, -2.41f, -2.27f, -3.60f, -2.57f, -1.95f, -3.07f},
    {-4.99f, -5.46f, -6.56f, -6.02f, -6.41f, -5.32f, -5.55f, -4.91f, -3.94f, -3.39f,
     -3.51f, -3.03f, -2.95f, -3.30f, -2.57f, -2.89f, -3.98f, -3.12f, -2.48f, -3.45f},
    {-5.80f, -6.56f, -7.26f, -6.84f, -7.28f, -6.29f, -6.16f, -5.66f, -4.81f, -4.13f,
     -4.28f, -4.02f, -3.75f, -4.10f, -3.48f, -3.56f, -4.77f, -3.98f, -3.36f, -4.25f},
    {-5.50f, -6.02f, -6.84f, -6.54f, -7.04f, -6.05f, -5.78f, -5.25f, -4.58f, -3.78f,
     -4.03f, -3.52f, -3.24f, -3.67f, -3.17f, -3.27f, -4.14f, -3.63f, -3.01f, -3.76f},
    {-5.83f, -6.41f, -7.28f, -7.04f, -7.37f, -6.48f, -6.14f, -5.67f, -4.91f, -4.16f,
     -4.34f, -3.92f, -3.74f, -4.04f, -3.40f, -3.59f, -4.54f, -4.03f, -3.37f, -4.20f},
    {-4.96f, -5.32f, -6.29f, -6.05f, -6.48f, -5.52f, -5.18f, -4.62f, -4.04f, -3.38f,
     -3.46f, -3.05f, -2.83f, -3.07f, -2.48f, -2.67f, -3.58f, -3.07f, -2.49f, -3.32f},
    {-4.95f, -5.55f, -6.16f, -5.78f, -6.14f, -5.18f, -5.06f, -4.66f, -3.82f, -3.42f,
     -3.22f, -2.99f, -3.07f, -3.11f, -2.84f, -2.99f, -3.98f, -3.41f, -2.69f, -3.73f},
    {-4.16f, -4.91f, -5.66f, -5.25f, -5.67f, -4.62f, -4.66f, -4.17f, -3.36f, -3.01f,
     -3.01f, -2.78f, -2.76f, -2.97f, -2.76f, -2.79f, -3.52f, -3.16f, -2.60f, -3.19f},
    {-3.57f, -3.94f, -4.81f, -4.58f, -4.91f, -4.04f, -3.82f, -3.36f, -2.72f, -2.31f,
     -2.32f, -2.01f, -1.84f, -1.89f, -1.70f, -1.51f, -2.41f, -1.83f, -1.31f, -2.03f},
    {-3.16f, -3.39f, -4.13f, -3.78f, -4.16f, -3.38f, -3.42f, -3.01f, -2.31f, -2.24f,
     -2.08f, -1.82f, -1.74f, -1.66f, -1.59f, -1.22f, -2.15f, -1.72f, -1.15f, -1.87f},
    {-3.11f, -3.51f, -4.28f, -4.03f, -4.34f, -3.46f, -3.22f, -3.01f, -2.32f, -2.08f,
     -2.12f, -1.96f, -1.88f, -1.90f, -1.80f, -1.74f, -2.42f, -1.90f, -1.31f, -1.90f},
    {-2.86f, -3.03f, -4.02f, -3.52f, -3.92f, -3.05f, -2.99f, -2.78f, -2.01f, -1.82f,
     -1.96f, -1.67f, -1.58f, -1.49f, -1.63f, -1.48f, -2.11f, -1.62f, -1.05f, -1.57f},
    {-2.59f, -2.95f, -3.75f, -3.24f, -3.74f, -2.83f, -3.07f, -2.76f, -1.84f, -1.74f,
     -1.88f, -1.58f, -1.68f, -1.71f, -1.68f, -1.51f, -2.08f, -1.64f, -1.21f, -1.53f},
    {-2.85f, -3.30f, -4.10f, -3.67f, -4.04f, -3.07f, -3.11f, -2.97f, -1.89f, -1.66f,
     -1.90f, -1.49f, -1.71f, -1.54f, -1.46f, -1.42f, -1.98f, -1.80f, -1.29f, -1.73f},
    {-2.41f, -2.57f, -3.48f, -3.17f, -3.40f, -2.48f, -2.84f, -2.76f, -1.70f, -1.59f,
     -1.80f, -1.63f, -1.68f, -1.46f, -1.21f, -1.02f, -2.32f, -2.29f, -1.68f, -1.33f},
    {-2.27f, -2.89f, -3.56f, -3.27f, -3.59f, -2.67f, -2.99f, -2.79f, -1.51f, -1.22f,
     -1.74f, -1.48f, -1.51f, -1.42f, -1.02f, -0.91f, -2.15f, -2.27f, -1.80f, -1.26f},
    {-3.60f, -3.98f, -4.77f, -4.14f, -4.54f, -3.58f, -3.98f, -3.52f, -2.41f, -2.15f,
     -2.42f, -2.11f, -2.08f, -1.98f, -2.32f, -2.15f, -3.05f, -2.16f, -1.35f, -2.25f},
    {-2.57f, -3.12f, -3.98f, -3.63f, -4.03f, -3.07f, -3.41f, -3.16f, -1.83f, -1.72f,
     -1.90f, -1.62f, -1.64f, -1.80f, -2.29f, -2.27f, -2.16f, -1.55f, -0.59f, -1.70f},
    {-1.95f, -2.48f, -3.36f, -3.01f, -3.37f, -2.49f, -2.69f, -2.60f, -1.31f, -1.15f,
     -1.31f, -1.05f, -1.21f, -1.29f, -1.68f, -1.80f, -1.35f, -0.59f, -0.12f, -0.97f},
    {-3.07f, -3.45f, -4.25f, -3.76f, -4.20f, -3.32f, -3.73f, -3.19f, -2.03f, -1.87f,
     -1.90f, -1.57f, -1.53f, -1.73f, -1.33f, -1.26f, -2.25f, -1.70f, -0.97f, -1.75f},
};

// PRODIGY's aa_character_ic, aa_character_protorp and rel_asa["total"] (NACCESS).
constexpr ProdigyResidue prodigyTable[] = {
    {"ALA", 'A', 'A', 107.95f}, {"CYS", 'A', 'P', 134.28f}, {"ASP", 'C', 'C', 140.39f}, {"GLU", 'C', 'C', 172.25f},
    {"PHE", 'A', 'A', 199.48f}, {"GLY", 'A', 'A', 80.10f},  {"HIS", 'C', 'P', 182.88f}, {"ILE", 'A', 'A', 175.12f},
    {"LYS", 'C', 'C', 200.81f}, {"LEU", 'A', 'A', 178.63f}, {"MET", 'A', 'A', 194.15f}, {"ASN", 'P', 'P', 143.94f},
    {"PRO", 'A', 'A', 136.13f}, {"GLN", 'P', 'P', 178.50f}, {"ARG", 'C', 'C', 238.76f}, {"SER", 'P', 'P', 116.50f},
    {"THR", 'P', 'P', 139.27f}, {"VAL", 'A', 'A', 151.44f}, {"TRP", 'A', 'P', 249.36f}, {"TYR", 'A', 'P', 212.76f},
};

}  // namespace

// Each row's charge already includes the hydrogens, so a residue's rows add up to its whole
// charge: ALA's five give 0, LYS's nine +1, ASP's eight -1. HIS adds up to 0, and that also holds
// for the protonated names typeStructure reads as HIS. There are no "ANY" rows and no OXT. The
// type column must name a row of ljTable, because typeStructure looks it up with at, which throws
// on a miss. A new atom here also needs a radius and a solvation row, or it is still typed by its
// element.
std::span<const AmberAtom> amberUnitedAtoms() { return amberTable; }
// Radii are per atom and are added for a pair: CT with O has its minimum at 1.908 + 1.6612 =
// 3.5692 Å. Depths combine as the product of their square roots, here the root of 0.1094 * 0.21,
// about 0.152 kcal/mol. The table covers each type used in amberTable, and types are matched by
// exact spelling, so "C*" and "C" are separate rows. fallbackType carries its own copies of the N,
// O, S and CT numbers, which do not follow an edit made here.
std::span<const AmberLennardJones> amberLennardJones() { return ljTable; }
// Backbone atoms, CB and OXT stand once under "ANY"; the rest of the side chains are listed by
// residue. typeStructure tries the residue's own row first and then "ANY": SER OG finds its own
// 1.40, while SER CB finds nothing under SER and takes 1.87 from "ANY CB". No residue row repeats
// an "ANY" atom at present, but one added later would win for that residue alone. An "ANY" match
// does not make an unlisted residue known, since its charge row would still be missing.
std::span<const NaccessAtom> naccessRadii() { return naccessTable; }
// The number in each row is a class, not an energy: it is the position of the atom's parameter in
// solvationValues. LYS NZ has class 4 and so gets -0.12604, ASP OD1 has class 8 and gets -0.06877.
// The rows use classes 1 to 10, and typeStructure indexes with them without a bounds check, so a
// new class needs its value added to the list first. The "ANY" rows work as they do for the radii,
// with the residue's own row taking precedence.
std::span<const SolvationAtom> solvationClasses() { return solvationTable; }
// Eleven values, where the position is the meaning: inserting or reordering one would shift the
// parameter of every class after it. Position 0 is zero and no row of solvationTable uses it, so
// class numbers can serve as indices without subtracting one. Classes 1, 2, 9 and 10 are positive
// and 3 to 8 negative. Besides the classes in the table, fallbackType reads positions 1, 3, 7 and
// 10 directly for carbon, nitrogen, oxygen and sulfur, so those four must keep their places.
std::span<const float> solvationParameters() { return solvationValues; }
// Both indices must lie in 0 to 19, as nothing is checked. typeStructure leaves mj at -1 for a
// residue it does not know, so a caller has to leave such residues out before asking. The table is
// written out in full and is symmetric, so the order of the two residues does not matter: (0, 1)
// and (1, 0) both give -4.99. An edit must change both halves. All entries are negative, from
// -7.37 at (4, 4) to -0.12 at (18, 18).
float mjEnergy(int i, int j) { return mjTable[i][j]; }
// The two letters are separate classifications, first for contacts and then for the surface, and
// they must not be swapped: CYS, TRP and TYR are 'A' in the first and 'P' in the second, HIS 'C'
// and 'P', while the other sixteen agree. The area is the reference a residue's surface is divided
// by, so 40.05 Å² on GLY, with 80.10, is a relative area of 0.5. typeStructure finds rows by name,
// so their order is free, unlike that of mjTable. A residue without a row keeps an area of 0,
// which must not be used as a divisor.
std::span<const ProdigyResidue> prodigyResidues() { return prodigyTable; }

}  // namespace ostrel
