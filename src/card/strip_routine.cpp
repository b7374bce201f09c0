#include "card/strip_routine.h"

#include <algorithm>
#include <stdexcept>

#include "pc/machine.h"
#include "pc/printer.h"
#include "program/globals.h"

namespace yule {

// The routine as 8086 code, two bytes a word, low byte first:
//        std                 ; fetch the bytes downwards
//        nop
//        xor dx, dx          ; printer 0
//        mov bx, sp
//        mov bx, ss:[bx+4]   ; the place of the parameter block
//        mov si, [bx+10]     ; lastBytePlace
//        mov cx, 200
// next:  lodsb               ; al = the byte at si; si = si - 1
//        push cx
//        mov cl, [bx+8]      ; shiftCount
//        shr al, cl
//        and al, [bx+4]      ; andMask
//        or al, [bx+6]       ; orMask
//        call send
//        jc fail
//        mov ah, [bx+2]      ; repeatByte
//        test ah, ah
//        jz skip
//        cmp ah, al
//        jne skip
//        call send           ; the extra copies of the repeated byte
//        jc fail
// skip:  pop cx
//        loop next
//        xor ax, ax          ; all sent: the result is 0
//        jmp done
// fail:  pop cx              ; ah = the status, al = the byte
// done:  mov [bx+12], ax     ; stripResult
//        cld
//        retf 2              ; far return, taking the argument off the stack
// send:  mov cl, [bx]        ; copyCount; 0 stands for 256
// again: mov ah, 0
//        int 17h             ; print al; ah = the status
//        test ah, 29h        ; time-out, I/O error, out of paper
//        jnz bad
//        dec cl
//        jnz again
//        ret                 ; carry clear: sent
// bad:   stc
//        ret
//        nop                 ; to the full word
const std::array<std::int16_t, 42> kStripRoutine = [] {
  const std::uint16_t words[42] = {
      0x90FD, 0xD231, 0xE389, 0x8B36, 0x045F, 0x778B, 0xB90A, 0x00C8, 0x51AC, 0x4F8A, 0xD208,
      0x22E8, 0x0447, 0x470A, 0xE806, 0x0021, 0x1772, 0x678A, 0x8402, 0x74E4, 0x3809, 0x75C4,
      0xE805, 0x0011, 0x0772, 0xE259, 0x31DB, 0xEBC0, 0x5901, 0x4789, 0xFC0C, 0x02CA, 0x8A00,
      0xB40F, 0xCD00, 0xF617, 0x29C4, 0x0575, 0xC9FE, 0xF375, 0xF9C3, 0x90C3,
  };
  std::array<std::int16_t, 42> a{};
  for (int i = 0; i < 42; ++i)
    a[i] = static_cast<std::int16_t>(words[i]);
  return a;
}();

namespace {

// Where the arrays lie in the program's data.
constexpr std::uint16_t kStripParamsPlace = 0x2000;
constexpr std::uint16_t kStripImagePlace = 0x2100;

std::uint8_t byteOfWords(const std::int16_t* words, std::size_t count, std::uint16_t base,
                         std::uint16_t place, bool& found) {
  if (place < base || place >= base + 2 * count) return 0;
  found = true;
  const auto w = static_cast<std::uint16_t>(words[(place - base) / 2]);
  return static_cast<std::uint8_t>((place - base) % 2 == 0 ? w & 0xFF : w >> 8);
}

// One byte to the printer, `copies` times in a row; false with the status when one fails.
bool sendCopies(std::uint8_t b, int copies, std::uint8_t& status) {
  PrinterPort& port = pc().printer();
  for (int n = 0; n < copies; ++n) {
    status = port.send(b);
    if (status & printer_status::kFailureBits) return false;
  }
  return true;
}

}  // namespace

std::uint16_t stripParamsPlace(int index) {
  return static_cast<std::uint16_t>(kStripParamsPlace + 2 * index);
}

std::uint16_t stripImagePlace(int index) {
  return static_cast<std::uint16_t>(kStripImagePlace + 2 * index);
}

std::uint8_t programDataByte(std::uint16_t place) {
  bool found = false;
  std::uint8_t b =
      byteOfWords(g.stripParams.data(), g.stripParams.size(), kStripParamsPlace, place, found);
  if (!found) {
    b = byteOfWords(g.stripImage.data(), g.stripImage.size(), kStripImagePlace, place, found);
  }
  return b;
}

void sendStrip(std::int16_t* params) {
  const auto low = [params](int i) { return static_cast<std::uint8_t>(params[i] & 0xFF); };
  const int copyCount = low(0) == 0 ? 256 : low(0);
  const std::uint8_t repeatByte = low(1);
  const std::uint8_t andMask = low(2);
  const std::uint8_t orMask = low(3);
  const std::uint8_t shiftCount = low(4);
  auto p = static_cast<std::uint16_t>(params[5]);
  for (int i = 0; i < 200; ++i) {
    std::uint8_t b = programDataByte(p);
    p = static_cast<std::uint16_t>(p - 1);
    // The 8086 shifts a byte by any count; 8 or more leaves nothing.
    b = shiftCount >= 8 ? 0 : static_cast<std::uint8_t>(b >> shiftCount);
    b = static_cast<std::uint8_t>((b & andMask) | orMask);
    std::uint8_t status = 0;
    bool sent = sendCopies(b, copyCount, status);
    if (sent && repeatByte != 0 && b == repeatByte) sent = sendCopies(b, copyCount, status);
    if (!sent) {
      params[6] = static_cast<std::int16_t>(static_cast<std::uint16_t>(status << 8 | b));
      return;
    }
  }
  params[6] = 0;
}

void callStripRoutine(std::uint16_t entry, std::uint16_t blockPlace) {
  const bool installed =
      std::equal(kStripRoutine.begin(), kStripRoutine.end(), g.stripParams.begin() + 7);
  if (entry != stripParamsPlace(7) || blockPlace != stripParamsPlace(0) || !installed) {
    throw std::logic_error("the strip routine is called where it is not installed");
  }
  sendStrip(g.stripParams.data());
}

}  // namespace yule
