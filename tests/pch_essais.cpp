// Only the host of the test programs' precompiled Qt headers.
int main()
{
    return 0;
}
