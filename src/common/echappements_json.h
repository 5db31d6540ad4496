#pragma once

// The character that the JSON escape "\x" stands for, `x` being one of " \ / b f n r t; 0 for
// any other (\u and its code point are read apart).
inline char caractere_echappe(char x)
{
    switch (x) {
    case '"':
    case '\\':
    case '/':
        return x;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    }
    return 0;
}
