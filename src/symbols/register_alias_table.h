#pragma once
// The alias of each general register, the empty text for none. Besides the texts the
// table keeps a mask of the registers that carry an alias, so that a register lookup
// compares the operand only with the aliases that exist (three at the start of a run).

#include <array>
#include <cstdint>
#include <string>

namespace quendrix {

class RegisterAliasTable {
  public:
    static constexpr int SIZE = 32;

    const std::string& operator[](int reg) const { return aliases_[reg]; }
    // Write access: the mask is brought up to date at the next call of `present`.
    std::string& operator[](int reg) {
        stale_ = true;
        return aliases_[reg];
    }
    // The registers that carry an alias, one bit each (register 0 in bit 0).
    std::uint32_t present() const {
        refresh();
        return present_;
    }
    // Whether some alias begins with this character: a text that begins otherwise can
    // only be a numbered register.
    bool may_begin_alias(char c) const {
        refresh();
        const auto byte = static_cast<unsigned char>(c);
        return (first_chars_[byte >> 6] >> (byte & 63)) & 1;
    }

    // The first character of a register's alias, '\0' for none: a lookup compares the
    // rest only when it matches.
    char first_char(int reg) const {
        refresh();
        return first_of_[reg];
    }
    // The register that the name SP stands for, the lowest that carries that alias, or -1:
    // what a register lookup of "SP" finds (the stack macros ask at every statement).
    int stack_pointer() const {
        refresh();
        return stack_pointer_;
    }

  private:
    void refresh() const {
        if (stale_)
            rebuild();
    }
    void rebuild() const; // out of line: the inline lookups stay small

    std::array<std::string, SIZE> aliases_;
    mutable std::uint32_t present_ = 0;
    mutable std::array<std::uint64_t, 4> first_chars_{};
    mutable std::array<char, SIZE> first_of_{};
    mutable int stack_pointer_ = -1;
    mutable bool stale_ = false;
};

} // namespace quendrix
