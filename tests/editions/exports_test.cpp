// The built programs export the launcher's waiting routine by name: ExecWait is a
// defined, global function of default visibility in each program's dynamic symbol table,
// read here from the ELF file itself.

#include "built_programs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using zeltest::ProgramDir;

template <class T> std::optional<T> At(const std::string& bytes, size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

/// The dynamic symbol `name` of a 64-bit ELF file, or none.
std::optional<Elf64_Sym> DynamicSymbol(const std::string& elf, const std::string& name) {
    auto header = At<Elf64_Ehdr>(elf, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    auto section = [&](size_t i) {
        return At<Elf64_Shdr>(elf, header->e_shoff + i * header->e_shentsize);
    };
    for (size_t i = 0; i < header->e_shnum; ++i) {
        auto symbols = section(i);
        if (!symbols || symbols->sh_type != SHT_DYNSYM || symbols->sh_entsize == 0)
            continue;
        auto strings = section(symbols->sh_link);
        if (!strings)
            return std::nullopt;
        for (size_t k = 0; k < symbols->sh_size / symbols->sh_entsize; ++k) {
            auto sym = At<Elf64_Sym>(elf, symbols->sh_offset + k * symbols->sh_entsize);
            if (!sym || sym->st_name >= strings->sh_size)
                continue;
            const char* text = elf.c_str() + strings->sh_offset + sym->st_name;
            if (name == text)
                return sym;
        }
    }
    return std::nullopt;
}

TEST(ProgramExports, BothProgramsExportExecWait) {
    for (const char* program : {"zel", "velmox"}) {
        const fs::path path = ProgramDir() / program;
        ASSERT_TRUE(fs::exists(path)) << path;
        std::optional<Elf64_Sym> sym = DynamicSymbol(zeltest::ReadFile(path), "ExecWait");
        ASSERT_TRUE(sym.has_value()) << program << " exports no ExecWait";
        EXPECT_NE(sym->st_shndx, SHN_UNDEF) << program; // defined by the program itself
        EXPECT_EQ(ELF64_ST_TYPE(sym->st_info), STT_FUNC) << program;
        EXPECT_EQ(ELF64_ST_BIND(sym->st_info), STB_GLOBAL) << program;
        EXPECT_EQ(ELF64_ST_VISIBILITY(sym->st_other), STV_DEFAULT) << program;
        EXPECT_NE(sym->st_value, 0u) << program;
    }
}

TEST(ProgramExports, OnlyTheListedNamesAreExported) {
    // The program's own functions stay private: a routine of the launcher beside ExecWait.
    const std::string elf = zeltest::ReadFile(ProgramDir() / "zel");
    EXPECT_FALSE(DynamicSymbol(elf, "_Z13ExecWaitWordsRKSt6vectorINSt7__cxx1112basic_stringIcSt11"
                                    "char_traitsIcESaIcEEESaIS5_EEi")
                     .has_value());
    EXPECT_FALSE(DynamicSymbol(elf, "main").has_value());
}

} // namespace
