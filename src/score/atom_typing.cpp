/*
 * Gives heavy atoms their charge, Lennard-Jones terms, surface radius, solvation and roles, and
 * residues their class data, by looking names up in constant tables. typeStructure first turns
 * those tables into hash maps, then walks the residues: each name is reduced to a standard one,
 * the residue's entry is filled, and its atoms are looked up under that name. An atom missing from
 * the charge, radius or solvation table goes through elementOf and fallbackType instead and is
 * counted. The output vectors run parallel to the structure's atoms and residues, so an index
 * means the same in both.
 */
#include "score/atom_typing.h"

#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>

#include "score/parameter_tables.h"

namespace ostrel {

namespace {

// The blank keeps the two names apart, so that "A" with "BC" and "AB" with "C" give different
// keys. roleTable spells its names the same way and must match to the character.
std::string key(std::string_view residue, std::string_view atom) {
    std::string k(residue);
    k.push_back(' ');
    k.append(atom);
    return k;
}

// The maps with string_view keys and those with pointers borrow from constant arrays that live as
// long as the program. The string keys are joined at run time, so those maps own them.
struct Tables {
    std::unordered_map<std::string, const AmberAtom*> amber;
    std::unordered_map<std::string_view, const AmberLennardJones*> lj;
    std::unordered_map<std::string, float> naccess;
    std::unordered_map<std::string, int> solvation;
    std::unordered_map<std::string_view, std::uint8_t> roles;  // "RES ATOM" or "ANY ATOM"
};

constexpr std::pair<std::string_view, std::uint8_t> roleTable[] = {
    // Donor and acceptor heavy atoms of the standard residues (McDonald and
    // Thornton, J Mol Biol 1994, 238:777, as HBPLUS lists them), and the
    // charged groups of the salt bridges (Barlow and Thornton 1983).
    {"ANY N", roleDonor},
    {"ANY O", roleAcceptor},
    {"ANY OXT", roleAcceptor | roleAnion},
    {"ARG NE", roleDonor | roleCation},
    {"ARG NH1", roleDonor | roleCation},
    {"ARG NH2", roleDonor | roleCation},
    {"ASN OD1", roleAcceptor},
    {"ASN ND2", roleDonor},
    {"ASP OD1", roleAcceptor | roleAnion},
    {"ASP OD2", roleAcceptor | roleAnion},
    {"GLN OE1", roleAcceptor},
    {"GLN NE2", roleDonor},
    {"GLU OE1", roleAcceptor | roleAnion},
    {"GLU OE2", roleAcceptor | roleAnion},
    {"HIS ND1", roleDonor | roleAcceptor},
    {"HIS NE2", roleDonor | roleAcceptor},
    {"LYS NZ", roleDonor | roleCation},
    {"SER OG", roleDonor | roleAcceptor},
    {"THR OG1", roleDonor | roleAcceptor},
    {"TRP NE1", roleDonor},
    {"TYR OH", roleDonor | roleAcceptor},
};

// emplace keeps the first entry of a key, so a duplicate row further down a table has no effect.
Tables makeTables() {
    Tables t;
    for (const AmberAtom& a : amberUnitedAtoms()) t.amber.emplace(key(a.residue, a.atom), &a);
    for (const AmberLennardJones& l : amberLennardJones()) t.lj.emplace(l.type, &l);
    for (const NaccessAtom& n : naccessRadii()) t.naccess.emplace(key(n.residue, n.atom), n.radius);
    for (const SolvationAtom& s : solvationClasses()) t.solvation.emplace(key(s.residue, s.atom), s.aspClass);
    for (const auto& [name, role] : roleTable) t.roles.emplace(name, role);
    return t;
}

// The standard residue a name stands for.
std::string_view standardName(std::string_view name) {
    // All protonation states share HIS's single row set, so HIP gets the same charges as HIE.
    if (name == "HID" || name == "HIE" || name == "HIP" || name == "HSD" || name == "HSE" || name == "HSP") {
        return "HIS";
    }
    if (name == "CYX") return "CYS";
    if (name == "MSE") return "MET";
    return name;
}

// 'C', 'N', 'O', 'S', or 0 for any other element.
char elementOf(const Structure& pdb, std::size_t a) {
    std::string_view element;
    if (a < pdb.element.size()) element = trimBlanks(pdb.element[a].data());
    // Starting from not-empty sends a blank element field to the atom name as well.
    bool letters = !element.empty();
    for (char c : element) letters = letters && std::isalpha(static_cast<unsigned char>(c)) != 0;
    std::string upper;
    if (letters) {
        for (char c : element) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    } else {  // ZDOCK's .pdb.ms files hold their own numbers there
        // Leading digits are skipped, so "1HB" reads as H and gives 0. Only one letter is taken
        // here, whereas an element field of "CL" stays whole and matches none of the four.
        const std::string_view name = trimBlanks(pdb.atomName[a].data());
        std::size_t i = 0;
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0) ++i;
        if (i < name.size()) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name[i]))));
    }
    if (upper == "C" || upper == "N" || upper == "O" || upper == "S") return upper[0];
    return 0;
}

// The numbers repeat the table rows of Amber types N, O, S and CT, and asp is indexed by the same
// classes as solvationTable, so a change there needs one here. Roles are left as they were.
void fallbackType(char element, AtomType& type) {
    const float* asp = solvationParameters().data();
    type.charge = 0;
    switch (element) {
        case 'N':
            type.ljRadius = 1.824f, type.ljEpsilon = 0.17f, type.sasaRadius = 1.65f, type.solvation = asp[3];
            break;
        case 'O':
            type.ljRadius = 1.6612f, type.ljEpsilon = 0.21f, type.sasaRadius = 1.40f, type.solvation = asp[7];
            break;
        case 'S':
            type.ljRadius = 2.0f, type.ljEpsilon = 0.25f, type.sasaRadius = 1.85f, type.solvation = asp[10];
            break;
        case 'C':
            type.ljRadius = 1.908f, type.ljEpsilon = 0.1094f, type.sasaRadius = 1.87f, type.solvation = asp[1];
            break;
        default:
            type.ljRadius = 1.908f, type.ljEpsilon = 0.1094f, type.sasaRadius = 1.80f, type.solvation = 0;
    }
}

// The atom's place in the residue tables: OXT as the residue's O, MSE's SE as MET's SD.
std::string_view tableAtom(std::string_view residueName, std::string_view atom) {
    if (residueName == "MSE" && atom == "SE") return "SD";
    return atom;
}

}  // namespace

StructureTypes typeStructure(const Structure& pdb) {
    static_assert(sizeof(ResidueType) <= 16);
    const Tables tables = makeTables();
    StructureTypes out;
    // New entries start from the defaults, and hydrogens, skipped below, keep those zeros.
    out.atoms.resize(pdb.x.size());
    out.residues.resize(pdb.residues.size());
    const std::span<const float> asp = solvationParameters();
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        const std::string_view read = trimBlanks(res.resName.data());
        const std::string_view name = standardName(read);
        ResidueType& rt = out.residues[r];
        // The position found here is later a row and column of the contact energies, so the order
        // of mjResidues must be that of mjTable.
        for (std::size_t i = 0; i < mjResidues.size(); ++i) {
            if (mjResidues[i] == name) rt.mj = static_cast<std::int8_t>(i);
        }
        for (const ProdigyResidue& p : prodigyResidues()) {
            if (p.residue == name)
                rt.contactClass = p.contactClass, rt.surfaceClass = p.surfaceClass, rt.maxArea = p.maxArea;
        }
        // Only the mjResidues lookup decides this count; a miss in the PRODIGY table alone does
        // not raise it.
        if (rt.mj < 0) ++out.unknownResidues;
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (isHydrogen(pdb, ai)) continue;
            // Takes the name as read, because standardName has already turned MSE into MET and the
            // SE rule would no longer match.
            const std::string_view atom = tableAtom(read, trimBlanks(pdb.atomName[ai].data()));
            AtomType& type = out.atoms[ai];
            // The Amber table has no OXT row, so charge and Lennard-Jones terms come from the
            // residue's O. The other lookups keep OXT, which has "ANY" rows of its own.
            const auto amber = tables.amber.find(key(name, atom == "OXT" ? "O" : atom));
            const auto radius = tables.naccess.find(key(name, atom));
            const auto anyRadius = tables.naccess.find(key("ANY", atom));
            const auto solv = tables.solvation.find(key(name, atom));
            const auto anySolv = tables.solvation.find(key("ANY", atom));
            // Amber has no "ANY" rows, so every heavy atom of an unlisted residue falls back, even
            // a plain backbone N. The continue below also leaves such atoms without roles.
            const bool known = amber != tables.amber.end() &&
                               (radius != tables.naccess.end() || anyRadius != tables.naccess.end()) &&
                               (solv != tables.solvation.end() || anySolv != tables.solvation.end());
            if (!known) {
                fallbackType(elementOf(pdb, ai), type);
                ++out.unknownAtoms;
                continue;
            }
            // at throws std::out_of_range if an Amber row names a type the Lennard-Jones table
            // lacks.
            const AmberLennardJones& lj = *tables.lj.at(amber->second->type);
            type.charge = amber->second->charge;
            type.ljRadius = lj.radius;
            type.ljEpsilon = lj.epsilon;
            type.sasaRadius = radius != tables.naccess.end() ? radius->second : anyRadius->second;
            type.solvation =
                asp[static_cast<std::size_t>(solv != tables.solvation.end() ? solv->second : anySolv->second)];
            // A residue's own row replaces the "ANY" row rather than adding to it.
            const std::string own = key(name, atom);
            if (const auto role = tables.roles.find(own); role != tables.roles.end()) {
                type.roles = role->second;
            } else if (const auto any = tables.roles.find(key("ANY", atom)); any != tables.roles.end()) {
                type.roles = any->second;
            }
            // Proline's N has matched "ANY N" by now and been made a donor, so this must come
            // after the lookup.
            if (atom == "N" && name == "PRO") type.roles = 0;
        }
    }
    return out;
}

}  // namespace ostrel
