// A shared library that is not a component: it exports no class factory.
extern "C" __attribute__((visibility("default"))) int comtestPlainFunction()
{
    return 1;
}
