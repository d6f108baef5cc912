// The edition switch of the registry tests: the project edition.
bool IsNodeEdition() {
    return false;
}
