<?php
// The folder tree of the repository as the peer pages read it (PHP keeps nothing
// between requests, so each page reads it whole), and the pages' access rule.

// The tree's entries, one per stored line: [level, name, id1, id2, groups, roles],
// and the index of the first entry of each "id1/id2".
function read_folder_tree(PDO $db): array {
    $tree = $db->query("select A2 from QM__ORGAN where A1 = 'QM__ORDER'")->fetchColumn();
    if (is_resource($tree)) {
        $tree = stream_get_contents($tree);
    }
    $entries = [];
    $index = [];
    foreach (preg_split("/\r\n|\n|\r/", iconv('GBK', 'UTF-8', (string)$tree)) as $line) {
        if ($line === '') {
            continue;
        }
        $star = strpos($line, '*');
        $bar = strpos($line, '|');
        $slash = strpos($line, '/');
        $rights = substr($line, $star + 1);
        $split = strpos($rights, '|');
        $g = $split === false ? $rights : substr($rights, 0, $split);
        $r = $split === false ? $rights : substr($rights, $split + 1);
        $ids = explode('/', substr($line, $bar + 1, $star - $bar - 1));
        $index[$ids[0] . '/' . $ids[1]] ??= count($entries);
        $entries[] = [(int)substr($line, 0, $slash), substr($line, $slash + 1, $bar - $slash - 1), (int)$ids[0], (int)$ids[1],
                      array_filter(explode(',', $g), 'strlen'), array_filter(explode(',', $r), 'strlen')];
    }
    return [$entries, $index];
}

// Whether the entry at $at is open to a user of those groups and role (in lower
// case): granted by the nearest of its own level and its parents' that names any.
function granted($entries, $at, $lowerGroups, $lowerRole) {
    $wanted = -1;
    for ($i = $at; $i >= 0; --$i) {
        [$level, , , , $g, $r] = $entries[$i];
        if ($wanted < 0) {
            $wanted = $level;
        }
        if ($level != $wanted) {
            continue;
        }
        foreach ($g as $name) {
            if (in_array(strtolower($name), $lowerGroups, true)) {
                return true;
            }
        }
        foreach ($r as $name) {
            if (strtolower($name) === $lowerRole) {
                return true;
            }
        }
        if ($level <= 1) {
            return false;
        }
        --$wanted;
    }
    return false;
}
