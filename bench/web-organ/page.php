<?php
// The peer of the web-organ benchmark: the repository page of a logged-in user as
// the extension's "organ" writes it for the folder of id1 and id2, from the same
// rows: the session (the current place written back when it changes), the recent
// files, the folder tree's generation and the tree (PHP keeps nothing between
// requests, so it reads the tree each time), the place's path and sub-folders, and
// every stored document's row checked against the tree with the same access rule,
// its name and type escaped.
require __DIR__ . '/session.php';
require __DIR__ . '/tree.php';
$h = function ($text) { return str_replace(["\r\n", "\n"], '<br>', htmlspecialchars($text, ENT_COMPAT)); };
$types = ['.QRY' => ['query.gif', '查询文件'], '.FRM' => ['form.gif', '窗体文件'], '.CHT' => ['chart.gif', '图表文件'],
          '.XLS' => ['excel.gif', 'Excel 工作表'], '.TXT' => ['text.gif', '文本文档'], '.DBD' => ['data.gif', '数据文件'],
          '.DB' => ['data.gif', '数据表'], '.DOC' => ['word.gif', '文档文件'], '.RAR' => ['rar.gif', '压缩文件'],
          '.ZIP' => ['rar.gif', '压缩文件'], '.HTM' => ['html.gif', 'HTML 文档'], '.HTML' => ['html.gif', 'HTML 文档']];
$extension = function ($name) {
    $dot = strrpos($name, '.');
    return $dot === false ? '' : strtoupper(substr($name, $dot));
};
$icon = function ($name) use ($types, $extension) { return $types[$extension($name)][0] ?? 'default.gif'; };
$typeName = function ($name) use ($types, $extension) {
    $e = $extension($name);
    return $e === '' ? '文件' : ($types[$e][1] ?? substr($e, 1) . ' 文件');
};
$img = function ($file) { return '<img src="../images/' . $file . '">'; };
// An identity's moment (days from 1 January of year 1 as day 1, milliseconds of the
// day) as the page writes it in the host's C locale; midnight shows the date alone.
$stamp = function ($date, $time) {
    $seconds = ($date - 719163) * 86400 + intdiv($time, 1000);
    return $time === 0 ? gmdate('j M Y', $seconds) : gmdate('j M Y H:i:s', $seconds);
};
$lines = ['<p>'];

$recent = [];
$list = $db->prepare('select A2, A3 from QM__RECENT where A1 = ?');
$list->execute([strtolower($user)]);
if ($stored = $list->fetch(PDO::FETCH_NUM)) {
    foreach (array_filter(explode("\r\n", $stored[0]), 'strlen') as $line) {
        [$link, $name] = array_pad(explode('|', $line, 2), 2, '');
        $recent[] = $img($icon($name)) . ' <a class="normal" href="query?' . $h($link) . '">' . $h($name) . '</a>';
    }
}
if ($recent) {
    $lines[] = '<p class="normal">' . implode(' | ', $recent) . '</p>';
}

$id1 = $_GET['id1'] ?? '';
$id2 = $_GET['id2'] ?? '';
$number = function ($text) { return preg_match('/^\s*[+-]?\d{1,10}\s*$/', $text) === 1; };
if ($id1 !== '' && $id2 !== '' && $number($id1) && $number($id2)) {
    if (($values['CurrentPath'] ?? '') !== "$id1|$id2") {
        $values['CurrentPath'] = "$id1|$id2";
        $db->prepare('update QM__SESSION set A3 = ? where A1 = ?')->execute([json_encode($values, JSON_UNESCAPED_UNICODE), $key]);
    }
} else {
    [$id1, $id2] = array_pad(explode('|', $values['CurrentPath'] ?? '', 2), 2, '');
}

$db->query("select A4 from QM__SESSION where A1 = '*tree'")->fetchColumn();
[$entries, $index] = read_folder_tree($db);
$lowerGroups = array_map('strtolower', $groups);
$lowerRole = strtolower($role);

$folderLink = function ($e) use ($h) { return "<a class=\"white\" href=\"organ?id1={$e[2]}&id2={$e[3]}\">" . $h($e[1]) . '</a>'; };
$location = '';
$childLevel = 1;
$from = 0;
$found = false;
$place = '';
if ($id1 !== '' && $id2 !== '' && $number($id1) && $number($id2)) {
    $place = (int)$id1 . '/' . (int)$id2;
    $at = $index[$place] ?? -1;
    if ($at >= 0) {
        $found = true;
        $location = $folderLink($entries[$at]);
        $level = $entries[$at][0];
        for ($i = $at - 1; $i >= 0 && $level > 1; --$i) {
            if ($entries[$i][0] == $level - 1) {
                $location = $folderLink($entries[$i]) . '->' . $location;
                $level = $entries[$i][0];
            }
        }
        $childLevel = $entries[$at][0] + 1;
        $from = $at + 1;
    }
}
$start = '<a class="white" href="organ?id1=0&id2=0">开始</a>';
$location = $location === '' ? $start : "$start->$location";
array_push($lines, '<table width="100%" border="0">', '<tr>', "<td bgcolor=\"#00468C\" class=\"white\"><li>位置: $location</td>",
           '</tr>', '</table>', '<table cellspacing="8" border="0" class="normal">',
           '<tr align="center" class="black"><td>&nbsp;</td><td>名称</td><td>大小</td><td>类型</td><td>更新日期</td></tr>');
for ($i = $from; $i < count($entries) && $entries[$i][0] >= $childLevel; ++$i) {
    $e = $entries[$i];
    if ($e[0] != $childLevel) {
        continue;
    }
    $disk = $e[0] == 1;
    $lines[] = '<tr><td>' . $img($disk ? 'disk.gif' : 'folder.gif') . "</td><td><a href=\"organ?id1={$e[2]}&id2={$e[3]}\">" . $h($e[1])
             . '</a></td><td>&nbsp;</td><td>' . ($disk ? '虚拟磁盘' : '文件夹') . '</td><td>' . ($disk ? '&nbsp;' : $stamp($e[2], $e[3])) . '</td></tr>';
}

$others = [];
foreach ($db->query('select A1, A2, A3, A4, A7, A8 from QM__ORDER order by A3', PDO::FETCH_NUM) as [$d, $t, $name, $size, $fd, $ft]) {
    $folder = "$fd/$ft";
    $at = $index[$folder] ?? -1;
    if ($at < 0 || !granted($entries, $at, $lowerGroups, $lowerRole)) {
        continue;
    }
    $kb = $size <= 0 ? 0 : intdiv($size + 1023, 1024);
    $file = ['<tr>', '<td>', $img($icon($name)), '</td>', '<td>', "<a href=\"query?id1=$d&id2=$t\">" . $h($name) . '</a>',
             '</td>', '<td align="right">', number_format($kb) . ' KB', '</td>', '<td>', $h($typeName($name)), '</td>',
             '<td>', $stamp((int)$d, (int)$t), '</td>', '</tr>'];
    if ($found && $folder === $place) {
        array_push($lines, ...$file);
    } else {
        array_push($others, ...$file);
    }
}
if ($others) {
    array_push($lines, '<tr>', '<td colspan="5">&nbsp;</td>', '</tr>', '<tr>', '<td colspan="5" class="black"><li>其它可访问文件:</td>',
               '</tr>', ...$others);
}
$lines[] = '</table>';
$body = implode("\r\n", $lines) . "\r\n";
echo "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>Quillmere Web - 资源库</title>\n"
   . "<link rel=\"stylesheet\" href=\"/qm.css\">\n</head>\n<body>\n<div class=\"banner\">Quillmere Web</div>\n"
   . "<nav class=\"pages\"><a href=\"qmmain\">首页</a> <a href=\"organ\">资源库</a> </nav>\n<h1>资源库</h1>\n$body\n</body>\n</html>\n";
